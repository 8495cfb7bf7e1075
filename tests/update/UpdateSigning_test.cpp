/*
 * Checks the update-signing helpers: SHA-256 digests parsed from hex and read from files,
 * public-key lines taken from a keys file, signatures made with fresh key pairs and checked
 * against key lists, the accepted on-disk signature forms, key-pair files that are created but
 * never replaced, and signing a control file into a sibling file. Each test makes its own keys
 * with GenerateUpdateKeyPair or WriteNewUpdateKeyPair and its own files in a ScratchDir, so the
 * tests share no state.
 */
#include "update/UpdateSigning.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/Base64.h"
#include "common/Errors.h"
#include "common/TextFile.h"
#include "support/TestSupport.h"

namespace vz {
namespace {

namespace fs = std::filesystem;

// Views a signature's raw bytes as a string, so they can serve as a file form or be
// Base64-encoded.
std::string Text(const unsigned char* bytes, size_t size) {
  return std::string(reinterpret_cast<const char*>(bytes), size);
}

TEST(UpdateSigning, Sha256TextsAndFiles) {
  // Expected lower-case hex; the file check below writes the text "abc" and expects this same
  // value, and every digest parsed here must print back as it, whatever case it was given in.
  const std::string abc = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
  std::string upper = abc;
  for (char& c : upper)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // Parsing needs exactly 64 hex digits of either case: one short, one extra, a leading blank, a
  // non-hex letter and empty text are each refused.
  const struct {
    std::string text;
    bool valid;
  } cases[] = {
      {abc, true},
      {upper, true},
      {abc.substr(0, 63), false},
      {abc + "0", false},
      {" " + abc.substr(1), false},
      {abc.substr(0, 63) + "g", false},
      {"", false},
  };
  for (const auto& c : cases) {
    const auto digest = ParseSha256(c.text);
    EXPECT_EQ(digest.has_value(), c.valid) << c.text;
    if (digest) {
      EXPECT_EQ(Sha256Hex(*digest), abc);
    }
  }

  test::ScratchDir dir;
  EXPECT_EQ(Sha256Hex(*FileSha256(dir.Write("abc", "abc"))), abc);
  // Larger than one read, so the pieces must be joined in order.
  std::string big(200000, 'x');
  // The one differing byte sits well into the file, so only a digest that takes in every piece
  // tells the two files apart.
  big[150000] = 'y';
  const auto whole = FileSha256(dir.Write("big", big));
  big[150000] = 'z';
  ASSERT_TRUE(whole);
  EXPECT_NE(*whole, *FileSha256(dir.Write("big2", big)));
  // A file that cannot be read yields no digest rather than throwing.
  EXPECT_FALSE(FileSha256(dir / "missing"));
}

TEST(UpdateSigning, KeysFileTakesEveryKeyLineAndSkipsTheRest) {
  TUpdatePublicKey first{}, second{};
  TUpdateSecretKey secret{};
  GenerateUpdateKeyPair(first, secret);
  GenerateUpdateKeyPair(second, secret);
  // Covers every skipped shape: a comment, a blank line, a commented-out key, free text, and
  // Base64 that decodes to 31 bytes, one short of a key; the padded first key and the last line,
  // which has no line end, must still be taken, in file order, giving exactly two keys.
  const std::string text = "# the bank's keys\r\n\r\n  " + UpdateKeyLine(first) + "  \r\n#" +
                           UpdateKeyLine(second) + "\r\nnot a key\r\n" +
                           Base64Encode("31 bytes is one byte too short!") + "\r\n" +
                           UpdateKeyLine(second);
  const auto keys = ParseUpdateKeys(text);
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0], first);
  EXPECT_EQ(keys[1], second);

  test::ScratchDir dir;
  // A missing keys file reads as no keys, not as an error.
  EXPECT_TRUE(ReadUpdateKeys(dir / UpdateKeysFileName).empty());
  EXPECT_EQ(ReadUpdateKeys(dir.Write(UpdateKeysFileName, text)), keys);
}

TEST(UpdateSigning, SignaturesVerifyOnlyTheirOwnBytesAndKey) {
  TUpdatePublicKey key{}, other{};
  TUpdateSecretKey secret{}, otherSecret{};
  GenerateUpdateKeyPair(key, secret);
  GenerateUpdateKeyPair(other, otherSecret);
  const std::string bytes = "[update]\r\ndate=01/02/2026\r\n";
  const TUpdateSignature signature = SignBytes(bytes, secret);

  // Verification succeeds if any listed key matches, wherever it stands in the list; an empty list
  // verifies nothing.
  EXPECT_TRUE(VerifySignature(bytes, signature, {other, key}));
  EXPECT_FALSE(VerifySignature(bytes, signature, {other}));
  EXPECT_FALSE(VerifySignature(bytes, signature, {}));
  std::string changed = bytes;
  // Index 12 is the "t" of "date", so one byte of otherwise identical input changes and the
  // signature must fail.
  changed[12] = '2';
  EXPECT_FALSE(VerifySignature(changed, signature, {key}));

  // The file forms: raw bytes, Base64 with or without a line end; nothing else.
  const std::string raw = Text(signature.data(), signature.size());
  const std::string line = Base64Encode(raw);
  // Accepted: the raw bytes, or one Base64 line with CRLF, LF or no line end.
  for (const std::string& form : {raw, line, line + "\r\n", line + "\n"}) {
    const auto parsed = ParseSignature(form);
    ASSERT_TRUE(parsed) << form;
    EXPECT_EQ(*parsed, signature);
  }
  // Refused: empty text, raw bytes one short, Base64 shortened by one four-character group, two
  // Base64 lines, and a stray trailing character.
  for (const std::string& form :
       {std::string(), raw.substr(1), line.substr(4), line + "\r\n" + line, line + "x"}) {
    EXPECT_FALSE(ParseSignature(form)) << form;
  }
}

TEST(UpdateSigning, KeyPairFilesAreNewAndTheSecretOnePrivate) {
  test::ScratchDir dir;
  const fs::path secretFile = dir / "bank.key";
  const fs::path publicFile = dir / "bank.pub";
  WriteNewUpdateKeyPair(secretFile, publicFile);

  struct stat info {};
  ASSERT_EQ(::stat(secretFile.c_str(), &info), 0);
  // Only the owner may read or write the secret file; the mask drops the file-type bits and keeps
  // the permission bits.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  const auto keys = ReadUpdateKeys(publicFile);
  ASSERT_EQ(keys.size(), 1u);
  // The two files must form a working pair: what the secret file signs, the public file's single
  // key line verifies.
  const auto secret = ParseSecretKey(ReadFileBytes(secretFile));
  ASSERT_TRUE(secret);
  EXPECT_TRUE(VerifySignature("x", SignBytes("x", *secret), keys));
  EXPECT_EQ(ReadLines(publicFile).size(), 1u);

  // Neither file is ever replaced, and a refused pair leaves nothing new behind.
  const std::string oldSecret = ReadFileBytes(secretFile);
  // Each call names one file that already exists; both must throw Error, leave the old secret byte
  // for byte, and create neither new file, so the directory still holds just the first pair.
  EXPECT_THROW(WriteNewUpdateKeyPair(secretFile, dir / "new.pub"), Error);
  EXPECT_THROW(WriteNewUpdateKeyPair(dir / "new.key", publicFile), Error);
  EXPECT_EQ(ReadFileBytes(secretFile), oldSecret);
  EXPECT_FALSE(fs::exists(dir / "new.pub"));
  EXPECT_FALSE(fs::exists(dir / "new.key"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
}

TEST(UpdateSigning, SignControlFileWritesTheSignatureBesideIt) {
  test::ScratchDir dir;
  WriteNewUpdateKeyPair(dir / "bank.key", dir / "bank.pub");
  const fs::path control = dir.Write("update.inf", "[files]\r\ncount=0\r\n");
  // The signature lands next to the control file under its name plus ".sig", and it covers the
  // control file's exact bytes.
  const fs::path sig = SignControlFile(control, dir / "bank.key");
  EXPECT_EQ(sig, dir / "update.inf.sig");
  const auto signature = ParseSignature(ReadFileBytes(sig));
  ASSERT_TRUE(signature);
  EXPECT_TRUE(
      VerifySignature(ReadFileBytes(control), *signature, ReadUpdateKeys(dir / "bank.pub")));

  // A secret file that holds no key (here the public one) is refused in the program's words.
  try {
    // The public file is readable but holds no secret key, so signing must fail with exactly this
    // message naming the file.
    SignControlFile(control, dir / "bank.pub");
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()),
              "File \"" + (dir / "bank.pub").string() + "\" holds no secret update key.");
  }
}

// A key mistyped into the shipped keys file would be skipped without a word: every line there
// must be a comment, blank, or a key.
TEST(UpdateSigning, ShippedKeysFileHoldsOnlyCommentsAndKeys) {
  // The keys file kept with the sources, not a test fixture.
  const fs::path file = test::SourceDataDir() / UpdateKeysFileName;
  size_t keyLines = 0;
  for (const std::string& line : ReadLines(file)) {
    // Any non-empty line not starting with "#" counts as a key line; the reader must take each of
    // them, so a mistyped key shows up as a count mismatch.
    if (!line.empty() && line[0] != '#')
      ++keyLines;
  }
  EXPECT_EQ(ReadUpdateKeys(file).size(), keyLines);
  // The first line feed must come straight after a carriage return, so the file uses CRLF; a file
  // with no line feed fails too, since npos + 1 wraps to 0.
  EXPECT_EQ(ReadFileBytes(file).find('\n'), ReadFileBytes(file).find("\r\n") + 1);
}

}  // namespace
}  // namespace vz
