#pragma once
// Writing a file whole or not at all.

#include <string>
#include <string_view>
#include <system_error>

namespace korval {

// Writes `contents` into a new file beside the file `path` names and renames it over that file
// once it is whole, so that a failed write (a full disk) leaves no cut-off file and the old one
// as it was. The file keeps its permissions; a symbolic link is followed and its target written.
// What is written in place instead: a file with other names too (hard links), so that every name
// shows the new contents; a device such as /dev/null; a FIFO that a reader has open (one that
// none has is refused at once rather than waited on). Returns the system's error when the write
// failed.
std::error_code writeWholeFile(const std::string& path, std::string_view contents);

}  // namespace korval
