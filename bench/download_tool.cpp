// The two sides of the download benchmark (bench/run_download.sh):
//   download_tool serve SIZE_MB URL_FILE   serves SIZE_MB of data at /big.bin on 127.0.0.1 and
//                                          writes the address into URL_FILE; runs until stdin ends
//   download_tool fetch URL DIR            one download into DIR, with the progress, cancel and
//                                          pump events of the program attached
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "update/FileDownload.h"
#include "update/support/LocalHttpServer.h"

namespace {

int Serve(size_t megabytes, const char* urlFile) {
  std::string body(megabytes << 20, '\0');
  for (size_t i = 0; i < body.size(); ++i)
    body[i] = static_cast<char>((i * 2654435761u) >> 13);
  vz::test::LocalHttpServer server;
  server.Serve("/big.bin", {.body = std::move(body)});
  std::ofstream(urlFile) << server.Url("/big.bin") << "\n";
  std::string line;
  while (std::getline(std::cin, line)) {
  }
  return 0;
}

int Fetch(const char* url, const char* dir) {
  vz::FileDownloader d;
  int64_t blocks = 0, last = 0;
  d.Events.OnFileProgress = [&](const std::string&, int64_t pos, int64_t) {
    ++blocks;
    last = pos;
  };
  d.Events.OnProgressCancel = [](bool& cancel) { cancel = false; };
  d.Events.Pump = [] {};
  d.Events.Status = [](int number, const std::string& param) {
    if (number != 915)
      std::cerr << "status " << number << " " << param << "\n";
  };
  const bool ok = d.DownloadFile(url, dir);
  if (!ok || blocks == 0 || last == 0)
    return 1;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "serve" && argc == 4)
    return Serve(std::stoul(argv[2]), argv[3]);
  if (mode == "fetch" && argc == 4)
    return Fetch(argv[2], argv[3]);
  std::cerr << "usage: download_tool serve SIZE_MB URL_FILE | fetch URL DIR\n";
  return 2;
}
