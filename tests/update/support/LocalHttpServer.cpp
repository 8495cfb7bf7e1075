#include "update/support/LocalHttpServer.h"

#include <httplib.h>
#include <cstdlib>

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace vz::test {

// Exact-key lookup; a header the request lacked reads as empty text.
std::string HttpRequestSeen::Header(const std::string& name) const {
  auto it = headers.find(name);
  return it == headers.end() ? std::string() : it->second;
}

struct LocalHttpServer::Impl {
  std::unique_ptr<httplib::Server> server;
  bool tls = false;
  std::thread thread;
  int port = 0;
  std::atomic<bool> stopping{false};
  mutable std::mutex mutex;
  std::map<std::string, HttpReply> replies;
  std::vector<HttpRequestSeen> requests;

  // Sleeps up to `ms`, returning false when the server is being stopped.
  bool Pause(int ms) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
      if (stopping)
        return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return !stopping;
  }

  void Handle(const httplib::Request& req, httplib::Response& res) {
    std::string path = req.path;
    if (path.rfind("http://", 0) == 0) {  // proxy form: drop scheme and host
      auto slash = path.find('/', 7);
      path = slash == std::string::npos ? "/" : path.substr(slash);
    }
    HttpReply reply;
    {
      // The lock covers only recording and lookup; the reply is copied out so delays below never
      // hold it. Unknown paths are still recorded before the 404.
      std::lock_guard lock(mutex);
      HttpRequestSeen seen{req.target, {}};
      for (const auto& [name, value] : req.headers)
        seen.headers[name] = value;
      requests.push_back(std::move(seen));
      auto it = replies.find(path);
      if (it == replies.end()) {
        res.status = 404;
        res.set_content("not here", "text/plain");
        return;
      }
      reply = it->second;
    }
    // Checked outside the lock against the exact header value; a mismatch gets 401 with a Basic
    // challenge.
    if (!reply.requiredAuthorization.empty() &&
        req.get_header_value("Authorization") != reply.requiredAuthorization) {
      res.status = 401;
      res.set_header("WWW-Authenticate", "Basic realm=\"test\"");
      res.set_content("login needed", "text/plain");
      return;
    }
    res.status = reply.status;
    if (!reply.location.empty())
      res.set_header("Location", reply.location);
    // The content providers run after Handle returns, so they share ownership of the body instead
    // of pointing into the local reply.
    auto body = std::make_shared<std::string>(std::move(reply.body));
    switch (reply.mode) {
      case HttpReply::Mode::Whole:
        res.set_content(*body, "application/octet-stream");
        break;
      case HttpReply::Mode::Chunked:
        res.set_chunked_content_provider(
            "application/octet-stream",
            [this, body, reply](size_t offset, httplib::DataSink& sink) {
              if (offset >= body->size()) {
                sink.done();
                return true;
              }
              // A delay cut short by a stop aborts the response.
              if (reply.pieceDelayMs > 0 && !Pause(reply.pieceDelayMs))
                return false;
              const size_t n = std::min(reply.pieceSize, body->size() - offset);
              return sink.write(body->data() + offset, n);
            });
        break;
      case HttpReply::Mode::CutShort:
        // Announces the full length but sends only the first half, then fails, e.g. 10 bytes
        // announced and 5 sent; a 1-byte body fails before sending anything.
        res.set_content_provider(body->size(), "application/octet-stream",
                                 [body](size_t offset, size_t, httplib::DataSink& sink) {
                                   if (offset >= body->size() / 2)
                                     return false;
                                   return sink.write(body->data(), body->size() / 2);
                                 });
        break;
      case HttpReply::Mode::BrokenChunks:
        // Same half body, but chunked, so the stream ends without its final chunk.
        res.set_chunked_content_provider("application/octet-stream",
                                         [body](size_t offset, httplib::DataSink& sink) {
                                           if (offset >= body->size() / 2)
                                             return false;
                                           return sink.write(body->data(), body->size() / 2);
                                         });
        break;
      case HttpReply::Mode::Stall:
        // Holds the connection up to 120 seconds unless the server is stopping, then answers 500.
        Pause(120000);
        res.status = 500;
        break;
    }
  }
};

LocalHttpServer::LocalHttpServer() : impl_(std::make_unique<Impl>()) {
  impl_->server = std::make_unique<httplib::Server>();
  Start();
}

LocalHttpServer::LocalHttpServer(const std::string& certificateFile, const std::string& keyFile)
    : impl_(std::make_unique<Impl>()) {
  // Refuses to start if the certificate or key cannot be loaded.
  auto server = std::make_unique<httplib::SSLServer>(certificateFile.c_str(), keyFile.c_str());
  if (!server->is_valid())
    throw std::runtime_error("the test HTTPS server cannot use its certificate");
  impl_->server = std::move(server);
  impl_->tls = true;
  Start();
}

// Needs impl_->server set first; both constructors call it last.
void LocalHttpServer::Start() {
  auto handler = [this](const httplib::Request& req, httplib::Response& res) {
    impl_->Handle(req, res);
  };
  impl_->server->Get(".*", handler);
  // Binding to loopback only, on any free port; the port is known before listening starts, so Url
  // works at once.
  impl_->port = impl_->server->bind_to_any_port("127.0.0.1");
  if (impl_->port <= 0)
    throw std::runtime_error("the test HTTP server cannot bind 127.0.0.1");
  impl_->thread = std::thread([this] { impl_->server->listen_after_bind(); });
  // Waits until the server accepts requests, so a test can use it as soon as construction returns.
  while (!impl_->server->is_running())
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LocalHttpServer::~LocalHttpServer() {
  // Set before stop so a handler waiting in Pause returns instead of holding the server for the
  // rest of its delay.
  impl_->stopping = true;
  impl_->server->stop();
  impl_->thread.join();
}

void LocalHttpServer::Serve(const std::string& path, HttpReply reply) {
  std::lock_guard lock(impl_->mutex);
  // A later reply for the same path replaces the earlier one, even while the server runs.
  impl_->replies[path] = std::move(reply);
}

std::string LocalHttpServer::Url(const std::string& path) const {
  return (impl_->tls ? "https" : "http") + std::string("://127.0.0.1:") +
         std::to_string(impl_->port) + path;
}

int LocalHttpServer::Port() const {
  return impl_->port;
}

// Returns a copy taken under the lock, so the caller's list no longer changes as requests arrive.
std::vector<HttpRequestSeen> LocalHttpServer::Requests() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->requests;
}

void ClearProxyEnvironment() {
  for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy",
                           "ALL_PROXY", "no_proxy", "NO_PROXY"}) {
    ::unsetenv(name);
  }
}

}  // namespace vz::test
