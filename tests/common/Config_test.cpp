#include "common/Config.h"

#include <gtest/gtest.h>

#include "common/ConstValues.h"
#include "common/Errors.h"
#include "support/TestSupport.h"

namespace vz {
namespace {

struct Layout {
  std::string name;
  std::string type;
  std::string caption;
  bool operator==(const Layout&) const = default;
};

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
  EXPECT_EQ(config.IndexOfField(FieldMoney), 2);
  EXPECT_EQ(config.IndexOfField("money"), -1);
  EXPECT_EQ(config.GetFieldType(0), "N");
  EXPECT_EQ(config.GetFieldType(3), "");
}

TEST(ConfigFile, InvalidDefinitionsAndNamesAreSkipped) {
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

TEST(ConfigFile, MissingFileRaisesCannotOpen) {
  test::ScratchDir dir;
  TConfig config;
  EXPECT_THROW(config.LoadFile(dir / "Config.ini"), Error);
}

}  // namespace
}  // namespace vz
