/*
 * Checks TConfig reading Config.ini: a DataVersion line and a Fields line of '|'-separated
 * Name,Type,Caption triples. LoadFile keeps the good definitions and skips the bad ones.
 * LoadFieldLayout reads the file the same way but throws an Error instead, naming the file, when
 * any definition would be dropped or none remains. After that error, Fields is left empty.
 */
#include "common/Config.h"

#include <gtest/gtest.h>

#include "common/ConstValues.h"
#include "common/Errors.h"
#include "common/Gbk.h"
#include "support/TestSupport.h"

namespace vz {
namespace {

// One field's name, type and caption as plain strings, so that whole layouts can be compared with
// a defaulted ==.
struct Layout {
  std::string name;
  std::string type;
  std::string caption;
  bool operator==(const Layout&) const = default;
};

// Copies each entry of config.Fields in order, so the result also checks the column order.
std::vector<Layout> LayoutOf(const TConfig& config) {
  std::vector<Layout> out;
  for (const auto& f : config.Fields) {
    out.push_back({f->Name, f->FieldType, f->Caption});
  }
  return out;
}

TEST(ConfigFile, ReadsFieldsAndDataVersion) {
  test::ScratchDir dir;
  auto file = dir.Write("Config.ini",
                        "DataVersion=2026.1\r\n"
                        "# comment without equals\r\n"
                        "Fields=Account,N,Acct|Name,C,Nm||Money,M,Amount|\r\n");
  TConfig config;
  config.LoadFile(file);
  EXPECT_EQ(config.DataVersion, "2026.1");
  EXPECT_EQ(LayoutOf(config),
            (std::vector<Layout>{
                {"Account", "N", "Acct"}, {"Name", "C", "Nm"}, {"Money", "M", "Amount"}}));
  // "money" is not found, so field names match with case. GetFieldType(3), one past the three
  // fields, returns an empty string instead of failing.
  EXPECT_EQ(config.IndexOfField(FieldMoney), 2);
  EXPECT_EQ(config.IndexOfField("money"), -1);
  EXPECT_EQ(config.GetFieldType(0), "N");
  EXPECT_EQ(config.GetFieldType(3), "");
}

TEST(ConfigFile, InvalidDefinitionsAndNamesAreSkipped) {
  // Keys must match exactly: "fields" or a blank before '=' is no Fields line. Blanks after '='
  // stay in the name (" Money"). A definition with an empty part, or with other than three parts,
  // is skipped.
  const std::pair<std::string, std::vector<Layout>> cases[] = {
      {"fields=A,N,a\r\n", {}},
      {"Fields =A,N,a\r\n", {}},
      {"Fields=Name,,Title|A,N,a,b|,x|B,C,b\r\n", {{"B", "C", "b"}}},
      {"Fields= Money,M,Amount\r\n", {{" Money", "M", "Amount"}}},
      {"", {}},
  };
  for (const auto& [text, layout] : cases) {
    test::ScratchDir dir;
    TConfig config;
    config.LoadFile(dir.Write("Config.ini", text));
    EXPECT_EQ(LayoutOf(config), layout) << text;
    EXPECT_EQ(config.IndexOfField(FieldMoney), -1);
  }
}

TEST(ConfigFile, RepeatedFieldsLineTakesTheFirstLinesValue) {
  test::ScratchDir dir;
  TConfig config;
  config.LoadFile(dir.Write("Config.ini", "Fields=A,N,a\r\nFIELDS=x\r\nFields=B,M,b\r\n"));
  EXPECT_EQ(LayoutOf(config), (std::vector<Layout>{{"A", "N", "a"}, {"A", "N", "a"}}));
}

// The salary screen and the command-line companion read the layout so: a definition that would be
// dropped, or a layout without fields, is an error naming the file (and the definition).
TEST(ConfigFile, FieldLayoutLosesNoColumnSilently) {
  const std::pair<std::string, std::string> cases[] = {
      {"Fields=Name,,Title|Money,M,Amount\r\n", "字段定义\"Name,,Title\"有误"},
      {"Fields=Money,M,Amount|Memo,C,a,b\r\n", "字段定义\"Memo,C,a,b\"有误"},
      {"Fields=Money,M\r\n", "字段定义\"Money,M\"有误"},
      {"Fields=\r\n", "中没有字段定义"},
      {"fields=A,N,a\r\n", "中没有字段定义"},
      {"DataVersion=1\r\n", "中没有字段定义"},
  };
  for (const auto& [text, reason] : cases) {
    test::ScratchDir dir;
    auto file = dir.Write("Config.ini", text);
    TConfig config;
    try {
      config.LoadFieldLayout(file);
      ADD_FAILURE() << "no error: " << text;
    } catch (const Error& e) {
      std::string message = e.what();
      // The message must start with the file's path, converted by PathToGbk because the message
      // itself is GBK text; rfind at 0 tests that prefix.
      EXPECT_EQ(message.rfind(test::G("配置文件\"") + PathToGbk(file) + "\"", 0), 0u) << text;
      EXPECT_NE(message.find(test::G(reason)), std::string::npos) << text;
    }
    // A failed load leaves no partial layout behind.
    EXPECT_TRUE(config.Fields.empty()) << text;
  }

  // A sound file loads as LoadFile loads it; empty pieces between "|" are no definitions.
  test::ScratchDir dir;
  TConfig config;
  config.LoadFieldLayout(
      dir.Write("Config.ini", "DataVersion=3\r\nFields=Account,N,Acct||Money,M,Amount|\r\n"));
  EXPECT_EQ(config.DataVersion, "3");
  EXPECT_EQ(LayoutOf(config),
            (std::vector<Layout>{{"Account", "N", "Acct"}, {"Money", "M", "Amount"}}));
  // A file that cannot be opened also raises Error here, as it does for LoadFile.
  EXPECT_THROW(TConfig().LoadFieldLayout(dir / "missing.ini"), Error);
}

TEST(ConfigFile, MissingFileRaisesCannotOpen) {
  test::ScratchDir dir;
  TConfig config;
  EXPECT_THROW(config.LoadFile(dir / "Config.ini"), Error);
}

}  // namespace
}  // namespace vz
