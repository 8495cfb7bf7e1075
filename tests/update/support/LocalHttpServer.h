#pragma once

// A small HTTP server inside the test process, on 127.0.0.1 at a free port, for everything that
// downloads: it serves what each test sets up under a path and records the requests it gets.
// It also answers requests sent to it as a proxy ("GET http://host/path"), under the same paths.

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vz::test {

struct HttpReply {
  enum class Mode {
    Whole,         // with Content-Length
    Chunked,       // chunked, no Content-Length
    CutShort,      // Content-Length of the whole body, then half of it and the connection closes
    BrokenChunks,  // chunked, half of the body, then the connection closes without the last chunk
    Stall,         // no answer at all until the server stops
  };
  int status = 200;
  std::string body{};
  Mode mode = Mode::Whole;
  std::string location{};               // "Location" header (redirects)
  std::string requiredAuthorization{};  // when set, 401 unless "Authorization" equals it
  size_t pieceSize = 16384;             // Chunked: bytes per piece
  int pieceDelayMs = 0;                 // Chunked: pause before every piece
};

struct HttpRequestSeen {
  std::string target;  // as sent: "/a.ini", or "http://host/a.ini" through a proxy
  std::map<std::string, std::string> headers;
  std::string Header(const std::string& name) const;
};

// Removes the proxy variables of the environment, so that a test reaches only the local server.
void ClearProxyEnvironment();

class LocalHttpServer {
 public:
  LocalHttpServer();  // listening when constructed
  // HTTPS with the certificate and key of these PEM files.
  LocalHttpServer(const std::string& certificateFile, const std::string& keyFile);
  ~LocalHttpServer();
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  void Serve(const std::string& path, HttpReply reply);
  // "http://127.0.0.1:<port>" + path (https:// for HTTPS)
  std::string Url(const std::string& path) const;
  int Port() const;
  std::vector<HttpRequestSeen> Requests() const;

 private:
  void Start();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vz::test
