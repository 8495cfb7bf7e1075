#pragma once

// File access that differs between systems. Failures come back as an errno value (0 = success)
// so the caller can raise the program's own message.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace vz::platform {

// The failure value for a path that names a device, a FIFO or a socket where a regular file is
// needed. Not an errno value; SystemReason gives its text.
inline constexpr int NotRegularFile = 0x10000;

// The most any text input (salary file, transfer file, data file) may hold: a FIFO or /dev/zero
// must not read until the memory runs out. The same as a workbook's text.
inline constexpr size_t MaxInputFileBytes = size_t{256} << 20;

// Opens a file for reading: only a regular file, as the opened descriptor says (a FIFO is opened
// without waiting for a writer, then refused). Returns 0 with the descriptor (and the file's size
// when asked for), or the failure (EISDIR for a directory, NotRegularFile for other kinds).
int OpenRegularFile(const std::filesystem::path& path, int& fd, size_t* size = nullptr);

// Reads up to most bytes of an open file into to; got is 0 at its end. Returns 0 or errno.
int ReadFromFile(int fd, char* to, size_t most, size_t& got);

// Moves an open file's position back to its start. Returns 0 or errno.
int RewindFile(int fd);

// Moves an open file's position to offset bytes from its start. Returns 0 or errno.
int SeekFile(int fd, size_t offset);

// Closes a file opened by OpenRegularFile.
void CloseInputFile(int fd);

// Reads what is left of an open file, at most maxBytes (EFBIG when there is more).
int ReadOpenFile(int fd, std::string& bytes, size_t maxBytes = MaxInputFileBytes);

// OpenRegularFile, ReadOpenFile, close.
int ReadWholeFile(const std::filesystem::path& path, std::string& bytes,
                  size_t maxBytes = MaxInputFileBytes);

// Replaces the file's content through an exclusively created temporary file in the same directory
// and a rename (see StagedFile). A symbolic link is written through: the file it names gets the
// content and the link stays. A directory is refused with EISDIR, a device, FIFO or socket with
// NotRegularFile; a read-only target (no write permission for its owner) with EACCES, even for
// root. With replace false an existing file is refused with EEXIST and left alone.
int ReplaceFileContent(const std::filesystem::path& path, std::string_view bytes,
                       bool replace = true);

// Creates an empty file when none exists; an existing file is not touched.
int CreateEmptyFileIfMissing(const std::filesystem::path& path);

// Creates a new file holding bytes, never replacing an existing one (EEXIST then): the bytes go
// to a temporary file beside it first, so the file appears complete or not at all. A private
// file is readable and writable by its owner only, from its first byte on.
int CreateNewFile(const std::filesystem::path& path, std::string_view bytes, bool privateFile);

// Whether a and b name the same file (same device and inode), by whatever path. A path that
// names nothing is no other file's. Returns 0 or the failure to look at an existing one.
int IsSameFile(const std::filesystem::path& a, const std::filesystem::path& b, bool& same);

}  // namespace vz::platform
