#pragma once

// Putting a finished file in place of another one without a moment in which the target is
// missing or half written. Failures come back as an errno value (0 = success).

#include <cstddef>
#include <filesystem>
#include <string_view>

namespace vz::platform {

// Moves `source` to `target`, replacing an existing target file (a read-only one too) in one
// step. On the same file system that is a rename. Across file systems the bytes are copied into
// a new, exclusively created, unpredictably named file beside the target (never following a
// link), flushed to disk, renamed over the target, the directory flushed, and the source
// removed. On failure the target is untouched and the source stays where it was.
int MoveIntoPlace(const std::filesystem::path& source, const std::filesystem::path& target);

// Creates a new empty file named `prefix` + a unique, unpredictable suffix in `directory`,
// exclusively and without following a link. On success `fd` is open for writing and `path`
// names the file; on failure returns the errno value and `fd` is -1.
int CreateUniqueFile(const std::filesystem::path& directory, std::string_view prefix,
                     std::filesystem::path& path, int& fd);

// Writes all `size` bytes to `fd` at its position; returns 0 or errno.
int WriteToFile(int fd, const char* data, size_t size);

// Flushes the file's data to disk and closes it; returns 0 or errno. `fd` is closed either way.
int SyncAndClose(int fd);

// Closes a file opened by CreateUniqueFile without flushing it.
void CloseFile(int fd);

// Removes a file: 0 when it is gone (also when there was none), else errno.
int RemoveFile(const std::filesystem::path& path);

// Starts writing what was written to `fd` so far out to disk, without waiting, so that the
// flush before a file is put in place finds little left to do. A hint: it may do nothing.
void StartWriteBack(int fd);

}  // namespace vz::platform
