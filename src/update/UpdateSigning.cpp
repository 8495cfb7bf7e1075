/*
 * Wraps libsodium for update integrity: SHA-256 digests of files, their hex form, Ed25519 key
 * pairs, and detached signing and verifying of control files. The functions that hash, generate
 * keys, sign or verify first call EnsureSodium, which runs sodium_init once per process and throws
 * if it failed. Keys and signatures are read from single Base64 lines by DecodeBase64, which
 * demands exactly the array's byte count. WriteNewUpdateKeyPair and SignControlFile zero their
 * secret key buffers with sodium_memzero after use.
 */
#include "update/UpdateSigning.h"

#include <fcntl.h>
#include <sodium.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

#include "common/AsciiCase.h"
#include "common/Base64.h"
#include "common/Errors.h"
#include "common/Gbk.h"
#include "common/TextFile.h"
#include "platform/Files.h"
#include "platform/MoveIntoPlace.h"

namespace vz {
namespace {

// The array types must match the library's sizes, since their raw data pointers are passed
// straight to it.
static_assert(sizeof(TSha256) == crypto_hash_sha256_BYTES);
static_assert(sizeof(TUpdatePublicKey) == crypto_sign_PUBLICKEYBYTES);
static_assert(sizeof(TUpdateSecretKey) == crypto_sign_SECRETKEYBYTES);
static_assert(sizeof(TUpdateSignature) == crypto_sign_BYTES);

// The library must be readied once before its first use; it fails only without a random source.
void EnsureSodium() {
  // call_once makes concurrent first calls wait for a single sodium_init; a failure is remembered,
  // so every later call throws too.
  static std::once_flag once;
  static bool ready = false;
  std::call_once(once, [] { ready = sodium_init() >= 0; });
  if (!ready) {
    throw Error("The cryptographic library cannot be used on this computer.");
  }
}

std::string_view TrimLine(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && blank(text.back()))
    text.remove_suffix(1);
  return text;
}

// Base64 of exactly N bytes, with nothing else on the line; false otherwise.
template <size_t N>
bool DecodeBase64(std::string_view text, std::array<unsigned char, N>& out) {
  // Text that is too long is rejected before decoding: at most 44 characters for N = 32, and 88
  // for N = 64.
  if (text.empty() || text.size() > 4 * ((N + 2) / 3))
    return false;
  size_t length = 0;
  const char* end = nullptr;
  // end must reach the end of text, so a stray character that stops decoding early fails the check
  // below.
  if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), nullptr, &length, &end,
                        sodium_base64_VARIANT_ORIGINAL) != 0) {
    return false;
  }
  // length == N refuses input that decodes cleanly but to fewer bytes, such as 31.
  return length == N && end == text.data() + text.size();
}

std::string EncodeBase64(const unsigned char* bytes, size_t size) {
  return Base64Encode(std::string_view(reinterpret_cast<const char*>(bytes), size));
}

// The one line of a key or signature file: the text without blanks around it, which must not
// hold a second line.
std::optional<std::string_view> SingleLine(std::string_view text) {
  text = TrimLine(text);
  // After trimming, any CR or LF left means a second line, as in "key\r\nmore".
  if (text.find_first_of("\r\n") != std::string_view::npos)
    return std::nullopt;
  return text;
}

}  // namespace

// ---------------------------------------------------------------- digests

std::optional<TSha256> ParseSha256(std::string_view text) {
  TSha256 digest{};
  // Exactly 64 characters are needed, two per byte with the high nibble first: "a0" gives 160.
  if (text.size() != 2 * digest.size())
    return std::nullopt;
  for (size_t i = 0; i < digest.size(); ++i) {
    const int high = AsciiHexValue(text[2 * i]);
    const int low = AsciiHexValue(text[2 * i + 1]);
    if (high < 0 || low < 0)
      return std::nullopt;
    digest[i] = static_cast<unsigned char>(high * 16 + low);
  }
  return digest;
}

std::string Sha256Hex(const TSha256& digest) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(2 * digest.size());
  for (unsigned char byte : digest) {
    // The high nibble comes first: byte 0xA5 gives "a5".
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 15];
  }
  return hex;
}

std::optional<TSha256> FileSha256(const std::filesystem::path& path) {
  EnsureSodium();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return std::nullopt;
  crypto_hash_sha256_state state;
  crypto_hash_sha256_init(&state);
  // The file is read 64 KiB at a time, so it is never held whole in memory.
  std::array<unsigned char, 1 << 16> buffer;
  bool ok = true;
  while (true) {
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    // A read interrupted by a signal is retried; any other error gives nullopt, and end of file
    // ends the loop.
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    crypto_hash_sha256_update(&state, buffer.data(), static_cast<unsigned long long>(n));
  }
  ::close(fd);
  if (!ok)
    return std::nullopt;
  TSha256 digest{};
  crypto_hash_sha256_final(&state, digest.data());
  return digest;
}

// ---------------------------------------------------------------- keys

std::vector<TUpdatePublicKey> ParseUpdateKeys(std::string_view text) {
  std::vector<TUpdatePublicKey> keys;
  ForEachLine(text, [&keys](std::string_view line) {
    line = TrimLine(line);
    // A line that fails to decode is dropped without error, so a damaged line only reduces the
    // keys and never raises.
    if (line.empty() || line.front() == '#')
      return;
    TUpdatePublicKey key{};
    if (DecodeBase64(line, key))
      keys.push_back(key);
  });
  return keys;
}

std::vector<TUpdatePublicKey> ReadUpdateKeys(const std::filesystem::path& file) {
  std::string text;
  // A missing file is not an error and gives no keys; any other read error raises.
  if (int err = platform::ReadWholeFile(file, text)) {
    if (err == ENOENT)
      return {};
    RaiseCannotOpen(file, err);
  }
  return ParseUpdateKeys(text);
}

void GenerateUpdateKeyPair(TUpdatePublicKey& publicKey, TUpdateSecretKey& secretKey) {
  EnsureSodium();
  // The secret key holds 64 bytes and the public key 32, matching the static_asserts above.
  crypto_sign_keypair(publicKey.data(), secretKey.data());
}

std::string UpdateKeyLine(const TUpdatePublicKey& key) {
  return EncodeBase64(key.data(), key.size());
}

std::optional<TUpdateSecretKey> ParseSecretKey(std::string_view text) {
  TUpdateSecretKey key{};
  const auto line = SingleLine(text);
  if (!line || !DecodeBase64(*line, key))
    return std::nullopt;
  return key;
}

void WriteNewUpdateKeyPair(const std::filesystem::path& secretFile,
                           const std::filesystem::path& publicFile) {
  // Checked before anything is made, so that a refused pair leaves nothing behind.
  for (const auto& file : {secretFile, publicFile}) {
    std::error_code error;
    if (std::filesystem::exists(std::filesystem::symlink_status(file, error)))
      RaiseCannotCreate(file, EEXIST);
  }
  TUpdatePublicKey publicKey{};
  TUpdateSecretKey secretKey{};
  GenerateUpdateKeyPair(publicKey, secretKey);
  std::string secretLine = EncodeBase64(secretKey.data(), secretKey.size()) + "\r\n";
  // The key is zeroed as soon as its Base64 line exists, and the line is zeroed right after the
  // write, whether or not the write worked.
  sodium_memzero(secretKey.data(), secretKey.size());
  const int secretError = platform::CreateNewFile(secretFile, secretLine, true);
  sodium_memzero(secretLine.data(), secretLine.size());
  if (secretError != 0)
    RaiseCannotCreate(secretFile, secretError);
  if (int err = platform::CreateNewFile(publicFile, UpdateKeyLine(publicKey) + "\r\n", false)) {
    // The secret file is removed again when the public one fails, so no unmatched secret key is
    // left behind.
    platform::RemoveFile(secretFile);
    RaiseCannotCreate(publicFile, err);
  }
}

// ---------------------------------------------------------------- signatures

TUpdateSignature SignBytes(std::string_view bytes, const TUpdateSecretKey& secretKey) {
  EnsureSodium();
  TUpdateSignature signature{};
  crypto_sign_detached(signature.data(), nullptr,
                       reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                       secretKey.data());
  return signature;
}

std::optional<TUpdateSignature> ParseSignature(std::string_view bytes) {
  TUpdateSignature signature{};
  // Exactly 64 bytes are taken as a raw signature; a Base64 signature is 88 characters, or 90 with
  // CR LF, so the two forms never collide.
  if (bytes.size() == signature.size()) {
    std::copy(bytes.begin(), bytes.end(), signature.begin());
    return signature;
  }
  const auto line = SingleLine(bytes);
  if (!line || !DecodeBase64(*line, signature))
    return std::nullopt;
  return signature;
}

bool VerifySignature(std::string_view bytes, const TUpdateSignature& signature,
                     const std::vector<TUpdatePublicKey>& keys) {
  EnsureSodium();
  // Each key is tried in turn; with an empty key list, nothing verifies.
  for (const TUpdatePublicKey& key : keys) {
    if (crypto_sign_verify_detached(signature.data(),
                                    reinterpret_cast<const unsigned char*>(bytes.data()),
                                    bytes.size(), key.data()) == 0) {
      return true;
    }
  }
  return false;
}

std::filesystem::path SignControlFile(const std::filesystem::path& controlFile,
                                      const std::filesystem::path& secretFile) {
  // The secret text is zeroed right after parsing, even when it held no key.
  std::string secretText = ReadFileBytes(secretFile);
  std::optional<TUpdateSecretKey> secretKey = ParseSecretKey(secretText);
  sodium_memzero(secretText.data(), secretText.size());
  if (!secretKey) {
    throw Error("File \"" + PathToGbk(secretFile) + "\" holds no secret update key.");
  }
  // The signature covers the control file's bytes exactly as stored, so any later change, even to
  // a line end, breaks verification.
  const std::string bytes = ReadFileBytes(controlFile);
  const TUpdateSignature signature = SignBytes(bytes, *secretKey);
  // The parsed key copy is wiped as soon as the signature is made.
  sodium_memzero(secretKey->data(), secretKey->size());
  std::filesystem::path sigFile = controlFile;
  sigFile += SignatureSuffix;
  // The ".sig" file holds the Base64 line with CR LF, a form ParseSignature accepts.
  WriteFileAtomic(sigFile, EncodeBase64(signature.data(), signature.size()) + "\r\n");
  return sigFile;
}

}  // namespace vz
