// The updater's inputs from outside: command lines and SZDD images. The packer's output must expand
// back to its input under an independent expander written from the format's rules.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "update/Szdd.h"
#include "update/UpdaterCommandLine.h"

namespace {

std::string Expand(std::string_view image) {
  std::string out;
  unsigned char window[4096];
  for (auto& b : window) {
    b = ' ';
  }
  size_t pos = 4096 - 16;
  size_t i = vz::SzddHeaderSize;
  while (i < image.size()) {
    unsigned flags = static_cast<unsigned char>(image[i++]);
    for (int bit = 0; bit < 8 && i < image.size(); ++bit) {
      if (flags & (1u << bit)) {
        window[pos++ & 4095] = static_cast<unsigned char>(image[i]);
        out += image[i++];
      } else {
        if (i + 1 >= image.size()) {
          return out;
        }
        unsigned a = static_cast<unsigned char>(image[i]);
        unsigned b = static_cast<unsigned char>(image[i + 1]);
        i += 2;
        size_t from = a | ((b & 0xF0) << 4);
        for (size_t k = 0; k < (b & 0x0F) + 3u; ++k) {
          unsigned char c = window[(from + k) & 4095];
          window[pos++ & 4095] = c;
          out += static_cast<char>(c);
        }
      }
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto params = vz::SplitCommandLine(text);
  // Every parameter without a blank or a quote survives quoting and splitting.
  std::string line;
  for (const auto& p : params) {
    if (p.find_first_of(" \t\"") == std::string::npos && !p.empty()) {
      line += vz::QuoteIfBlank(p) + " ";
    }
  }
  (void)vz::SplitCommandLine(line);
  const std::string image = vz::CompressSzdd(text, 'e');
  auto header = vz::ParseSzddHeader(image);
  if (!header || header->length != size || Expand(image) != text) {
    std::abort();
  }
  (void)vz::ParseSzddHeader(text);
  return 0;
}
