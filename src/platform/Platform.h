#pragma once

// Facilities of the operating system that the core needs, behind one small interface.

#include <filesystem>
#include <string>

namespace vz::platform {

// Full path of the running executable.
std::filesystem::path ExecutablePath();

// The temporary folder (TMPDIR, else /tmp).
std::filesystem::path TempDirectory();

// The user's documents folder (XDG_DOCUMENTS_DIR, else ~/Documents, else the home folder).
std::filesystem::path DocumentsDirectory();

// The base folder of the user's own application data: XDG_DATA_HOME when it is an absolute path,
// else ~/.local/share. It need not exist yet.
std::filesystem::path UserDataDirectory();

// True when path is a directory this process may create files in (permissions and a read-only
// file system both count).
bool IsWritableDirectory(const std::filesystem::path& path);

// Opens an address or a document with the desktop's default program, without waiting.
// Returns false when no opener could be started.
bool OpenWithDesktop(const std::string& addressOrPath);

}  // namespace vz::platform
