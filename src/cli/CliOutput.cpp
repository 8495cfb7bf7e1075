#include "cli/CliOutput.h"

#include "common/Errors.h"
#include "common/Gbk.h"

namespace vz::cli {

std::string ArgumentToGbk(std::string_view utf8) {
  std::string gbk;
  char32_t bad = 0;
  if (!TryUtf8ToGbk(utf8, gbk, &bad)) {
    throw Error(VZ_GBK("参数中的字符 ") + CodePointLabel(bad) + VZ_GBK(" 无法以GBK表示"));
  }
  return gbk;
}

std::string TCliOutput::Convert(std::string_view gbk) const {
  return gbk_ ? std::string(gbk) : GbkToUtf8(gbk);
}

void TCliOutput::Write(std::FILE* stream, std::string_view bytes) {
  if (!bytes.empty()) {
    std::fwrite(bytes.data(), 1, bytes.size(), stream);
  }
}

void TCliOutput::Line(std::string_view gbk) {
  Write(out_, Convert(gbk) + "\n");
}

void TCliOutput::Fields(std::initializer_list<std::string_view> gbk) {
  std::string line;
  bool first = true;
  for (std::string_view field : gbk) {
    if (!first) {
      line += '\t';
    }
    first = false;
    line += Convert(field);
  }
  Write(out_, line + "\n");
}

void TCliOutput::PathLine(const std::filesystem::path& path) {
  // The native name is already the UTF-8 the terminal shows; only --gbk needs a conversion.
  Write(out_, (gbk_ ? PathToGbk(path) : path.string()) + "\n");
}

void TCliOutput::Error(std::string_view gbk) {
  // A message of several lines (a fault, then its file and line) ends its lines as a terminal
  // does.
  std::string text = Convert(gbk);
  for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) {
    text.erase(at, 1);
  }
  Write(err_, text + "\n");
  std::fflush(err_);
}

void TCliOutput::Progress(std::string_view gbk) {
  Write(err_, Convert(gbk));
  std::fflush(err_);
}

void TCliOutput::Plain(std::FILE* stream, std::string_view text) {
  Write(stream, text);
}

bool TCliOutput::Finish() {
  return std::fflush(out_) == 0 && !std::ferror(out_);
}

}  // namespace vz::cli
