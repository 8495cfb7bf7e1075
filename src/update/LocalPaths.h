#pragma once

// Local paths named by an update control file. The control files come from a Windows world:
// their paths use "\" and their file names match without regard to letter case. Here a path
// uses "/", and a name that names no file with its exact spelling is looked up without regard
// to ASCII letter case, as Windows would find it. The checks and the placing of downloaded files
// both go through ControlPathToLocal, so they see the same real file.

#include <filesystem>
#include <string_view>

namespace vz {

// The path of this platform for a path text of a control file (GBK, prefixes already
// expanded): "\" becomes "/" (a trail byte of a double-byte character is not a "\"), and each
// component that names nothing with its exact spelling becomes the existing entry of its
// directory that matches it without regard to ASCII letter case (ResolveLetterCase). "."
// components go ("/opt/vz\.\x.ini" is /opt/vz/x.ini). An empty text gives an empty path.
std::filesystem::path ControlPathToLocal(std::string_view gbkPath);

// The path with each component spelled as an existing entry of its directory: a component that
// exists as written stays; otherwise the entry whose name equals it without regard to ASCII
// letter case takes its place (the first in byte order of names when several do). From the
// first component that matches nothing on, the rest stays as written, so the result then names
// no existing file and can be created with the given spelling. "." and ".." stay as they are.
// Never fails: a directory that cannot be read counts as holding no match.
std::filesystem::path ResolveLetterCase(const std::filesystem::path& path);

}  // namespace vz
