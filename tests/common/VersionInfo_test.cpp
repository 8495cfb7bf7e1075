/*
 * Tests the reading of version-information blocks. The builder's output is compared byte for byte
 * with a block laid out by hand. VersionInfo::Parse and its queries run on whole and damaged
 * blocks. GetFileVersion, FromFile and FromFileBytes run on small PE and ELF images assembled in
 * memory by BuildPe and BuildElf. The file version comes from the string table named by the first
 * translation, so many cases change only the translations or the tables.
 */
#include "common/VersionInfo.h"

#include <gtest/gtest.h>

#include "common/UtilLib.h"
#include "common/VersionInfoBuilder.h"
#include "platform/Platform.h"
#include "support/TestSupport.h"

namespace vz {
namespace {

using test::G;

// ---------------------------------------------------------------- byte helpers

void Put(std::string& out, uint64_t value, size_t width, bool bigEndian = false) {
  // Writes the low width bytes of value, least significant first unless big-endian is asked for.
  // Put(s, 0x1234, 2) appends 34 12, or 12 34 when big-endian; bytes above width are dropped.
  for (size_t i = 0; i < width; ++i) {
    size_t shift = 8 * (bigEndian ? width - 1 - i : i);
    out += static_cast<char>((value >> shift) & 0xFF);
  }
}

// Overwrites width bytes in place, so offset + width must lie inside out. It patches lengths and
// directory fields after a layout is built.
void PutAt(std::string& out, size_t offset, uint64_t value, size_t width, bool big = false) {
  std::string bytes;
  Put(bytes, value, width, big);
  out.replace(offset, width, bytes);
}

std::string W(uint16_t v) {
  std::string s;
  Put(s, v, 2);
  return s;
}

std::string D(uint32_t v) {
  std::string s;
  Put(s, v, 4);
  return s;
}

// An ASCII key as zero-terminated UTF-16LE.
std::string Key(std::string_view ascii) {
  std::string s;
  for (char c : ascii) {
    s += c;
    s += '\0';
  }
  // The terminator takes two bytes, so Key("1.0") is 3 * 2 + 2 = 8 bytes and
  // Key("VS_VERSION_INFO") is 32.
  return s + std::string(2, '\0');
}

std::string Zeros(size_t n) {
  return std::string(n, '\0');
}

// ---------------------------------------------------------------- blocks

// Laid out by hand, byte for byte, from the structure's rules: fixed file info 1.0.1.6, one table
// "080403A8" with FileVersion "1.0", one translation 0804/03A8.
std::string HandMadeBlock() {
  std::string b;
  // Each structure starts with wLength, wValueLength and wType, then its key. The root key ends at
  // 6 + 32 = 38, and two zero bytes pad the fixed part to 40, a multiple of four.
  b += W(260) + W(52) + W(0) + Key("VS_VERSION_INFO") + Zeros(2);  // value at 40
  b += D(0xFEEF04BD) + D(0x00010000) + D(0x00010000) + D(0x00010006) + D(0x00010000) +
       D(0x00010006) + D(0x3F) + D(0) + D(0x00040004) + D(1) + D(0) + D(0) + D(0);
  b += W(100) + W(0) + W(1) + Key("StringFileInfo");         // at 92
  b += W(64) + W(0) + W(1) + Key("080403A8");                // at 128
  // This wValueLength of 4 counts UTF-16 units of "1.0" and its zero for a text value (wType 1),
  // whereas the 4 of Translation (wType 0) counts bytes. The key ends at 152 + 30 = 182, padded to
  // 184.
  b += W(40) + W(4) + W(1) + Key("FileVersion") + Zeros(2);  // at 152
  b += Key("1.0");                                           // "1.0" and its zero
  // The lengths close up: the string runs from 152 to 192 (40), the table from 128 to 192 (64) and
  // StringFileInfo from 92 to 192 (100).
  b += W(68) + W(0) + W(1) + Key("VarFileInfo") + Zeros(2);  // at 192
  // Translation ends at 256 + 4 = 260, which makes VarFileInfo 68 bytes and the root 260 bytes.
  b += W(36) + W(4) + W(0) + Key("Translation") + Zeros(2);  // at 224
  b += D(0x03A80804);
  return b;
}

// The FileVersion string's wValueLength field sits just after its 2-byte wLength at 152.
constexpr size_t HandMadeStringValueLength = 152 + 2;  // wValueLength of "FileVersion"
constexpr size_t HandMadeVarFileInfo = 192;

VersionInfoContents Contents(std::string tableKey, std::string fileVersion,
                             std::optional<std::vector<uint32_t>> translations) {
  VersionInfoContents c;
  c.fileVersion = FileVersionNumber{1, 0, 1, 6};
  c.productVersion = FileVersionNumber{1, 0, 1, 7};
  c.stringTables.push_back({std::move(tableKey),
                            {{"CompanyName", "Tervane银行"},
                             {"FileVersion", std::move(fileVersion)},
                             {"ProductName", "Tervane银行网上银行助手"}}});
  c.translations = std::move(translations);
  return c;
}

// The block as the program carries it, used by every image case that expects 1.0.1.6.
std::string ProgramBlock() {
  return BuildVersionInfoBlock(Contents("080403A8", "1.0.1.6", std::vector<uint32_t>{0x03A80804}));
}

// ---------------------------------------------------------------- PE and ELF images

constexpr uint32_t RtIcon = 3;
// The tree lists the icon type ahead of the version type, so the version type is never its first
// entry.
constexpr uint32_t RtVersion = 16;
// Offset and RVA differ, so the data entry's RVA 0x3060 maps to file offset 0x260 only through the
// section header.
constexpr uint32_t ResourceRva = 0x3000;
constexpr uint32_t ResourceFileOffset = 0x200;
// The block comes right after the 0x60 bytes taken by the three directories and the data entry.
constexpr uint32_t BlockInResources = 0x60;

// A minimal PE image with one section ".rsrc" (at an RVA that differs from its file offset)
// holding a resource tree: an icon type and the given type, each leading to name 1, language
// 0804 and a data entry with the block. versionType 0 leaves out the resource directory.
std::string BuildPe(const std::string& block, bool pe32Plus, uint32_t versionType = RtVersion) {
  // The optional header with all 16 data directories; the directories start 96 (PE32) or 112
  // (PE32+) bytes into it.
  const uint32_t optionalSize = pe32Plus ? 240 : 224;
  // The DOS header's pointer at 2 + 0x3A = 0x3C holds 0x40, so the PE signature follows directly.
  std::string pe = "MZ" + Zeros(0x3A) + D(0x40);
  pe += "PE" + Zeros(2);
  pe += W(pe32Plus ? 0x8664 : 0x14C) + W(1) + D(0) + D(0) + D(0) + W(optionalSize) + W(0x22);
  // Magic 0x20B marks PE32+ and 0x10B marks PE32; the rest stays zero until patched.
  std::string optional = W(pe32Plus ? 0x20B : 0x10B) + Zeros(optionalSize - 2);
  const size_t dirs = pe32Plus ? 112 : 96;
  PutAt(optional, dirs - 4, 16, 4);  // NumberOfRvaAndSizes
  const uint32_t resourceSize = BlockInResources + static_cast<uint32_t>(block.size());
  // Rounds up to a multiple of 0x200: a resourceSize of 0x164 becomes 0x200.
  const uint32_t rawSize = (resourceSize + 0x1FF) & ~0x1FFu;
  // The resource directory is entry 2 of 8-byte entries, so its RVA sits at dirs + 16 and its size
  // at dirs + 20. versionType 0 leaves both zero, but the tree is still written.
  if (versionType != 0) {
    PutAt(optional, dirs + 16, ResourceRva, 4);
    PutAt(optional, dirs + 20, resourceSize, 4);
  }
  pe += optional;
  pe += std::string(".rsrc\0\0\0", 8) + D(resourceSize) + D(ResourceRva) + D(rawSize) +
        D(ResourceFileOffset) + Zeros(12) + D(0x40000040);
  // The headers end below 0x200 (0x148 bytes for PE32, 0x158 for PE32+) and are padded up to the
  // section's file offset.
  pe.resize(ResourceFileOffset, '\0');

  std::string rsrc;
  // A directory is 16 bytes with only the count of id entries set, in its last WORD. Each entry
  // that follows is an id and an offset.
  auto directory = [&](uint16_t ids) { rsrc += Zeros(14) + W(ids); };
  directory(2);  // types
  // Both type entries set the high bit, marking a subdirectory, and share the names directory at
  // 0x20, so the icon type also leads to the block.
  rsrc += D(RtIcon) + D(0x80000020) + D(versionType) + D(0x80000020);
  directory(1);  // names, at 0x20
  rsrc += D(1) + D(0x80000038);
  directory(1);  // languages, at 0x38
  // Without the high bit, 0x50 names a data entry rather than another directory.
  rsrc += D(0x0804) + D(0x50);
  // The data entry holds the block's RVA rather than its file offset, then its size and two zero
  // DWORDs. 0x50 + 16 ends the tree at 0x60.
  rsrc += D(ResourceRva + BlockInResources) + D(static_cast<uint32_t>(block.size())) + D(0) +
          D(0);  // data entry, at 0x50
  rsrc += Zeros(BlockInResources - rsrc.size()) + block;
  rsrc.resize(rawSize, '\0');
  return pe + rsrc;
}

// A minimal ELF file: header, section name table, filler, a section with the block, section
// headers.
std::string BuildElf(const std::string& block, bool is64, bool bigEndian,
                     const std::string& sectionName = VersionSectionName, size_t filler = 0) {
  // Every multi-byte field follows the chosen byte order; the identification bytes are appended
  // raw.
  auto put = [&](std::string& out, uint64_t v, size_t w) { Put(out, v, w, bigEndian); };
  const size_t word = is64 ? 8 : 4;
  const size_t headerSize = is64 ? 64 : 52;
  const size_t entrySize = is64 ? 64 : 40;
  // Section names are offsets into this table: 1 gives .shstrtab and 11 gives sectionName.
  const std::string names = std::string("\0.shstrtab\0", 11) + sectionName + '\0';
  const size_t namesOffset = headerSize;
  // The block starts on a 4-byte boundary after the names and filler, and the section headers
  // start on an 8-byte boundary after the block.
  const size_t blockOffset = (namesOffset + names.size() + filler + 3) & ~size_t{3};
  const size_t tableOffset = (blockOffset + block.size() + 7) & ~size_t{7};

  std::string elf =
      "\x7F"
      "ELF";
  // Identification: class 2 for 64-bit, data encoding 2 for big-endian, version 1, then zeros to
  // 16 bytes.
  elf += static_cast<char>(is64 ? 2 : 1);
  elf += static_cast<char>(bigEndian ? 2 : 1);
  elf += '\1';
  elf += Zeros(9);
  put(elf, 2, 2);               // ET_EXEC
  put(elf, is64 ? 62 : 3, 2);   // x86-64 / i386
  put(elf, 1, 4);               // version
  put(elf, 0, word);            // entry
  // With no program headers, the block can be found only through the section headers.
  put(elf, 0, word);            // program headers: none
  put(elf, tableOffset, word);  // section headers
  put(elf, 0, 4);               // flags
  put(elf, headerSize, 2);
  put(elf, 0, 2);
  put(elf, 0, 2);
  put(elf, entrySize, 2);
  put(elf, 3, 2);  // sections: null, names, block
  put(elf, 1, 2);  // name table index
  elf += names;
  elf.resize(blockOffset, '\0');
  elf += block;
  elf.resize(tableOffset, '\0');
  auto section = [&](uint32_t name, uint32_t type, uint64_t offset, uint64_t size) {
    std::string s;
    put(s, name, 4);
    put(s, type, 4);
    put(s, type == 1 ? 2 : 0, word);  // flags: SHF_ALLOC for the data section
    put(s, 0, word);                  // address
    put(s, offset, word);
    put(s, size, word);
    put(s, 0, 4);  // link
    put(s, 0, 4);  // info
    put(s, 4, word);
    put(s, 0, word);
    elf += s;
  };
  // Null section first, then the name table that header index 1 names, then the block's section at
  // name offset 11.
  section(0, 0, 0, 0);
  section(1, 3, namesOffset, names.size());   // SHT_STRTAB
  section(11, 1, blockOffset, block.size());  // SHT_PROGBITS
  return elf;
}

// ---------------------------------------------------------------- the block

TEST(VersionInfoBlock, BuilderWritesTheHandMadeLayoutAndTheReaderReadsIt) {
  // Same data as HandMadeBlock, so the builder's padding and every length must match the hand
  // layout exactly.
  VersionInfoContents c;
  c.fileVersion = FileVersionNumber{1, 0, 1, 6};
  c.productVersion = FileVersionNumber{1, 0, 1, 6};
  c.stringTables.push_back({"080403A8", {{"FileVersion", "1.0"}}});
  c.translations = std::vector<uint32_t>{0x03A80804};
  EXPECT_EQ(BuildVersionInfoBlock(c), HandMadeBlock());

  auto info = VersionInfo::Parse(HandMadeBlock());
  ASSERT_TRUE(info);
  EXPECT_EQ(info->TranslationKey(), "080403A8");
  EXPECT_EQ(info->QueryText("\\StringFileInfo\\080403A8\\FileVersion"), "1.0");
  // QueryValue gives the raw little-endian bytes of 0x03A80804. TranslationKey puts the low half
  // 0804 before the high half 03A8.
  EXPECT_EQ(info->QueryValue("\\VarFileInfo\\Translation"), D(0x03A80804));
  EXPECT_EQ(info->FixedFileVersion(), (FileVersionNumber{1, 0, 1, 6}));
  // A key absent from the table yields nullopt, not an empty string.
  EXPECT_EQ(info->QueryText("\\StringFileInfo\\080403A8\\ProductName"), std::nullopt);
}

TEST(VersionInfoBlock, QueriesTextsInGbkIgnoringKeyCase) {
  // The table key is stored in lower case here, yet it is found through "080403A8".
  auto c = Contents("080403a8", "1.0.1.6", std::vector<uint32_t>{0x03A80804});
  c.stringTables[0].strings.push_back({"Comments",
                                       "A\xF0\x9F\x98\x80"
                                       "B"});  // U+1F600
  auto info = VersionInfo::Parse(BuildVersionInfoBlock(c));
  ASSERT_TRUE(info);
  EXPECT_EQ(info->QueryText("\\stringfileinfo\\080403A8\\companyname"), G("Tervane银行"));
  EXPECT_EQ(info->QueryText("\\StringFileInfo\\080403A8\\ProductName"),
            G("Tervane银行网上银行助手"));
  // The four-byte UTF-8 character has no GBK form and comes back as a single '?'.
  EXPECT_EQ(info->QueryText("\\StringFileInfo\\080403A8\\Comments"), "A?B");
  EXPECT_EQ(info->FixedProductVersion(), (FileVersionNumber{1, 0, 1, 7}));
}

TEST(VersionInfoBlock, MalformedPartsAreCutOffWithoutReadingPastThem) {
  const std::string good = HandMadeBlock();
  const std::string fileVersion = "\\StringFileInfo\\080403A8\\FileVersion";

  std::string longRoot = good;  // the root claims more bytes than there are
  // A root length of 260 + 4 = 264 exceeds the bytes present, so the whole block is rejected.
  PutAt(longRoot, 0, good.size() + 4, 2);
  EXPECT_FALSE(VersionInfo::Parse(longRoot));

  std::string otherRoot = good;  // not a VS_VERSION_INFO block
  // Offset 6 is the key's first UTF-16 unit, right after the three WORD fields.
  otherRoot[6] = 'X';
  EXPECT_FALSE(VersionInfo::Parse(otherRoot));

  // Five bytes cannot hold the three 2-byte header fields.
  EXPECT_FALSE(VersionInfo::Parse(good.substr(0, 5)));

  std::string longChild = good;  // VarFileInfo runs past its parent: it is dropped
  // From offset 192, a length of 200 would end at 392, past the root's 260. Only VarFileInfo is
  // dropped; the earlier StringFileInfo still reads.
  PutAt(longChild, HandMadeVarFileInfo, 200, 2);
  auto info = VersionInfo::Parse(longChild);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->QueryText(fileVersion), "1.0");
  EXPECT_EQ(info->TranslationKey(), "");

  std::string longValue = good;  // a value length past its structure is cut at its end
  // 0x7FFF units reach far past the string's end at 192, so the value is clipped there and still
  // reads "1.0".
  PutAt(longValue, HandMadeStringValueLength, 0x7FFF, 2);
  info = VersionInfo::Parse(longValue);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->QueryText(fileVersion), "1.0");

  std::string badFixed = good;  // a wrong signature: no fixed part
  // Zeroes the first signature byte at offset 40. Only the fixed part is lost; the string tables
  // still parse.
  badFixed[40] = 0;
  info = VersionInfo::Parse(badFixed);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->FixedFileVersion(), std::nullopt);
  EXPECT_EQ(info->QueryText(fileVersion), "1.0");
}

// ---------------------------------------------------------------- files

struct FileCase {
  const char* name;
  std::string bytes;
  const char* version;
};

// Each image paired with the version GetFileVersion must give; an empty string means no version.
std::vector<FileCase> FileCases() {
  const std::string program = ProgramBlock();
  auto pe = [](const VersionInfoContents& c) { return BuildPe(BuildVersionInfoBlock(c), false); };
  auto twoTables = Contents("040904B0", "9.9.9.9", std::vector<uint32_t>{0x03A80804});
  twoTables.stringTables.push_back({"080403A8", {{"FileVersion", "1.0.1.6"}}});
  auto noFileVersion = Contents("080403A8", "", std::vector<uint32_t>{0x03A80804});
  // Erases index 1, the FileVersion string, leaving CompanyName and ProductName.
  noFileVersion.stringTables[0].strings.erase(noFileVersion.stringTables[0].strings.begin() + 1);
  const std::string whole = BuildPe(program, false);
  // Translation 0x04B00409 asks for table 040904B0, which only other_translation has. Type 14
  // leaves no version resource, and the text and empty files are no image at all.
  return {
      {"pe32", whole, "1.0.1.6"},
      {"pe32plus", BuildPe(program, true), "1.0.1.6"},
      {"other_translation", pe(Contents("040904B0", "2.3.4.5", std::vector<uint32_t>{0x04B00409})),
       "2.3.4.5"},
      {"translation_picks_the_second_table", pe(twoTables), "1.0.1.6"},
      {"no_translation", pe(Contents("080403A8", "1.0.1.6", std::nullopt)), ""},
      {"empty_translation", pe(Contents("080403A8", "1.0.1.6", std::vector<uint32_t>{})), ""},
      {"translation_without_table",
       pe(Contents("080403A8", "1.0.1.6", std::vector<uint32_t>{0x04B00409})), ""},
      {"only_the_first_translation_counts",
       pe(Contents("080403A8", "1.0.1.6", std::vector<uint32_t>{0x04B00409, 0x03A80804})), ""},
      {"table_without_file_version", pe(noFileVersion), ""},
      {"no_version_resource", BuildPe(program, false, 14), ""},
      {"no_resource_directory", BuildPe(program, false, 0), ""},
      {"truncated_in_the_block",
       whole.substr(0, ResourceFileOffset + BlockInResources + program.size() / 2), ""},
      {"elf64", BuildElf(program, true, false), "1.0.1.6"},
      {"elf32", BuildElf(program, false, false), "1.0.1.6"},
      {"elf64_big_endian", BuildElf(program, true, true), "1.0.1.6"},
      {"elf_without_version_section", BuildElf(program, true, false, ".rodata"), ""},
      // Larger than the reader's window, so its reads jump back and forth in the file.
      {"elf_large", BuildElf(program, true, false, VersionSectionName, 200000), "1.0.1.6"},
      {"elf_large_empty_version_section", BuildElf("", true, false, VersionSectionName, 200000),
       ""},
      {"text_file", "FileVersion=1.0.1.6\r\n", ""},
      {"empty_file", "", ""},
  };
}

// FromFileBytes and FromFile must agree on every case, including the large ELF. A missing path and
// a directory both give an empty version instead of an error.
TEST(GetFileVersion, ReadsTheFileVersionThroughTheTranslation) {
  test::ScratchDir dir;
  for (const auto& c : FileCases()) {
    auto file = dir.Write(c.name, c.bytes);
    EXPECT_EQ(GetFileVersion(file), c.version) << c.name;
    auto fromBytes = VersionInfo::FromFileBytes(c.bytes);
    auto fromFile = VersionInfo::FromFile(file);
    EXPECT_EQ(fromBytes.has_value(), fromFile.has_value()) << c.name;
  }
  EXPECT_EQ(GetFileVersion(dir / "missing.exe"), "");
  EXPECT_EQ(GetFileVersion(dir.path()), "");
}

TEST(GetFileVersion, NoTruncationOfAnImageYieldsAVersion) {
  const std::string block = ProgramBlock();
  const std::string pe = BuildPe(block, false);
  // Cutting at blockEnd or later still gives a version, so the rawSize padding after the block is
  // not needed, while any shorter cut loses part of the block.
  const size_t blockEnd = ResourceFileOffset + BlockInResources + block.size();
  for (size_t size = 0; size < pe.size(); ++size) {
    auto info = VersionInfo::FromFileBytes(std::string_view(pe).substr(0, size));
    EXPECT_EQ(info.has_value(), size >= blockEnd) << size;
  }
  const std::string elf = BuildElf(block, false, false);
  // The section headers sit at the end of the ELF image, so every shorter prefix loses them.
  for (size_t size = 0; size < elf.size(); ++size) {
    EXPECT_FALSE(VersionInfo::FromFileBytes(std::string_view(elf).substr(0, size))) << size;
  }
}

// The test executable itself must carry the program's block; the other executable is checked only
// when it exists in the stage directory.
TEST(GetFileVersion, OurOwnExecutablesCarryTheProgramVersion) {
  const auto self = platform::ExecutablePath();
  EXPECT_EQ(GetFileVersion(self), "1.0.1.6");
  auto info = VersionInfo::FromFile(self);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->TranslationKey(), "080403A8");
  EXPECT_EQ(info->FixedFileVersion(), (FileVersionNumber{1, 0, 1, 6}));
  EXPECT_EQ(info->QueryText("\\StringFileInfo\\080403A8\\ProductName"),
            G("Tervane银行网上银行助手"));

  const auto cli = std::filesystem::path(VZ_STAGE_DIR) / "vavodozidirarer-cli";
  if (std::filesystem::exists(cli)) {
    EXPECT_EQ(GetFileVersion(cli), "1.0.1.6");
  }
}

TEST(ParseFileVersionNumber, FourNumbersOfSixteenBits) {
  EXPECT_EQ(ParseFileVersionNumber("1.0.1.6"), (FileVersionNumber{1, 0, 1, 6}));
  EXPECT_EQ(ParseFileVersionNumber("65535.0.0.10"), (FileVersionNumber{65535, 0, 0, 10}));
  // Each of the four parts must fit 16 bits: 65535 passes and 65536 fails. Empty parts, a trailing
  // dot, trailing text and a leading blank fail.
  for (const char* bad :
       {"", "1.0.1", "1.0.1.6.", "1.0.1.65536", "1..1.6", "1.0.1.6a", " 1.0.1.6"}) {
    EXPECT_EQ(ParseFileVersionNumber(bad), std::nullopt) << bad;
  }
}

}  // namespace
}  // namespace vz
