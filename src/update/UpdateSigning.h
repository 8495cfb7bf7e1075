#pragma once

// Knowing that update files are the bank's: SHA-256 digests of downloaded files, and Ed25519
// signatures of control files made with the bank's secret key and checked against the public
// keys in UpdateKeysFileName.
//
// Keys and signatures travel as Base64 (standard alphabet, "=" padding) on one line, so they can
// be copied, mailed and appended to the keys file as text. A signature file may also hold the 64
// signature bytes themselves.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vz {

// The file of trusted public keys, in the program directory beside the executable.
inline constexpr const char* UpdateKeysFileName = "UpdateKeys.txt";
// What is appended to a control file's address (and file name) for its signature.
inline constexpr const char* SignatureSuffix = ".sig";

using TSha256 = std::array<unsigned char, 32>;
using TUpdatePublicKey = std::array<unsigned char, 32>;
using TUpdateSecretKey = std::array<unsigned char, 64>;
using TUpdateSignature = std::array<unsigned char, 64>;

// ---------------------------------------------------------------- digests

// 64 hexadecimal digits, either case, and nothing else; nullopt otherwise.
std::optional<TSha256> ParseSha256(std::string_view text);
// 64 lower-case hexadecimal digits.
std::string Sha256Hex(const TSha256& digest);
// The digest of a file's bytes, read in pieces; nullopt when it cannot be read.
std::optional<TSha256> FileSha256(const std::filesystem::path& path);

// ---------------------------------------------------------------- keys

// The keys of a keys file's text: one Base64 key per line; blank lines and lines starting with
// "#" are skipped, and so is a line that is no key (it can never verify anything).
std::vector<TUpdatePublicKey> ParseUpdateKeys(std::string_view text);
// The keys of a keys file; none when the file is missing. Raises "Cannot open file ..." when
// it exists but cannot be read.
std::vector<TUpdatePublicKey> ReadUpdateKeys(const std::filesystem::path& file);

// A new key pair from the system's random source.
void GenerateUpdateKeyPair(TUpdatePublicKey& publicKey, TUpdateSecretKey& secretKey);
// One line of the keys file (no line end).
std::string UpdateKeyLine(const TUpdatePublicKey& key);
// A secret key file's text: its Base64 line; nullopt when it holds none.
std::optional<TUpdateSecretKey> ParseSecretKey(std::string_view text);

// Writes a new key pair: the secret key readable by its owner only, the public key as one line
// of the keys file. Neither file may exist already; raises "Cannot create file ..." otherwise,
// and leaves no secret file behind when the public one cannot be written.
void WriteNewUpdateKeyPair(const std::filesystem::path& secretFile,
                           const std::filesystem::path& publicFile);

// ---------------------------------------------------------------- signatures

TUpdateSignature SignBytes(std::string_view bytes, const TUpdateSecretKey& secretKey);
// A signature file's bytes: exactly 64 bytes are the signature itself, anything else must be
// its Base64 on one line (a line end after it allowed). nullopt when it is neither.
std::optional<TUpdateSignature> ParseSignature(std::string_view bytes);
// True when one of the keys verifies the signature of exactly these bytes.
bool VerifySignature(std::string_view bytes, const TUpdateSignature& signature,
                     const std::vector<TUpdatePublicKey>& keys);

// Signs the bytes of controlFile with the key of secretFile into controlFile + ".sig"
// (replacing an older one); returns that path. Raises "Cannot open file ..." or "Cannot create
// file ...", or the program's message when the secret file holds no key.
std::filesystem::path SignControlFile(const std::filesystem::path& controlFile,
                                      const std::filesystem::path& secretFile);

}  // namespace vz
