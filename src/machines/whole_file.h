#pragma once
// Writing a file whole or not at all.

#include <string>
#include <string_view>

namespace korval {

// Writes `contents` into a new file beside `path` and renames it over `path` once it is whole, so
// that a failed write (a full disk) leaves no cut-off file and the old one as it was. A `path`
// that names something other than a file (a device such as /dev/null) is written in place.
// False when the write failed.
bool writeWholeFile(const std::string& path, std::string_view contents);

}  // namespace korval
