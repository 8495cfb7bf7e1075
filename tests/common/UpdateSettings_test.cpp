/*
 * Tests ReadUpdateUrl and ReadRequireSignature, which look up a KEY=value line in the update
 * settings file. The key must start the line and end right at the '=', and it matches in any
 * letter case. Only the first line holding the key counts, even when its value is blank. A blank
 * or absent value gives DefaultUpdateUrl, while a file that cannot be opened raises an Error.
 */
#include "common/UpdateSettings.h"

#include <gtest/gtest.h>

#include "common/ConstValues.h"
#include "common/Errors.h"
#include "support/TestSupport.h"

namespace vz {
namespace {

TEST(ReadUpdateUrl, FirstLineWithTheKeyGivesTheTrimmedValue) {
  const std::string app = KeyUpdateUrlApp;
  const std::string dflt = DefaultUpdateUrl;
  struct Case {
    const char* name;
    std::string text;
    std::string key;
    std::string url;
  };
  // Trimming also removes control bytes such as \x01. In the trail-byte case, 0x41 and 0x61 differ
  // only by ASCII case, but after 0x81 they are the second byte of a two-byte character, so they
  // are not folded and the key does not match.
  const Case cases[] = {
      {"both keys", "UPDATEURL_APP=http://h/app.inf\r\nUPDATEURL_CONFIG=http://h/cfg.inf\r\n", app,
       "http://h/app.inf"},
      {"second key", "UPDATEURL_APP=http://h/app.inf\r\nUPDATEURL_CONFIG=http://h/cfg.inf\r\n",
       KeyUpdateUrlConfig, "http://h/cfg.inf"},
      {"other letter case", "updateurl_app=http://h/a", app, "http://h/a"},
      {"blank before the key", " UPDATEURL_APP=http://h/a", app, dflt},
      {"blank after the key", "UPDATEURL_APP =http://h/a", app, dflt},
      {"no equals sign", "UPDATEURL_APP http://h/a", app, dflt},
      {"no such key", "UPDATEURL_CONFIG=http://h/c\r\n", app, dflt},
      {"blanks only", "UPDATEURL_APP= \t \r\n", app, dflt},
      {"value trimmed", "UPDATEURL_APP=\t http://h/a \x01\r\n", app, "http://h/a"},
      {"value keeps later equals signs", "UPDATEURL_APP=http://h/u?a=b", app, "http://h/u?a=b"},
      {"first line wins", "UPDATEURL_APP=http://h/1\nUPDATEURL_APP=http://h/2\n", app,
       "http://h/1"},
      {"first line wins even when empty", "UPDATEURL_APP=\r\nUPDATEURL_APP=http://h/2\r\n", app,
       dflt},
      {"lone CR ends a line", "X=1\rUPDATEURL_APP=http://h/cr\r", app, "http://h/cr"},
      {"trail byte is no letter", "\x81\x41=http://h/g", "\x81\x61", dflt},
      {"empty file", "", app, dflt},
  };
  test::ScratchDir dir;
  for (const auto& c : cases) {
    auto file = dir.Write(UpdateFileName, c.text);
    EXPECT_EQ(ReadUpdateUrl(file, c.key), c.url) << c.name;
  }
}

// ReadUpdateUrl raises on a missing file, whereas ReadRequireSignature below simply returns false.
TEST(ReadUpdateUrl, AFileThatCannotBeOpenedIsAnError) {
  test::ScratchDir dir;
  const auto file = dir / UpdateFileName;
  try {
    ReadUpdateUrl(file, KeyUpdateUrlApp);
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()),
              "Cannot open file \"" + file.string() + "\". No such file or directory");
  }
}

// Only the trimmed value "1" turns the check on; "yes" does not. As for the URL, a blank first
// line outweighs a later "1".
TEST(ReadRequireSignature, OnlyTheValueOneRequiresIt) {
  const struct {
    std::string text;
    bool required;
  } cases[] = {
      {"UPDATEURL_APP=http://h/a\r\nRequireSignature=1\r\n", true},
      {"requiresignature= 1 \r\n", true},
      {"RequireSignature=0\r\n", false},
      {"RequireSignature=yes\r\n", false},
      {"RequireSignature=\r\nRequireSignature=1\r\n", false},  // the first line counts
      {"UPDATEURL_APP=http://h/a\r\n", false},
  };
  test::ScratchDir dir;
  for (const auto& c : cases) {
    EXPECT_EQ(ReadRequireSignature(dir.Write(UpdateFileName, c.text)), c.required) << c.text;
  }
  EXPECT_FALSE(ReadRequireSignature(dir / "missing.ini"));
}

}  // namespace
}  // namespace vz
