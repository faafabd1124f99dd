#pragma once
// Files that the tests' programs write, read back whole.

#include <fstream>
#include <sstream>
#include <string>

namespace korval {

// The file's bytes, or nothing when it cannot be read.
inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

}  // namespace korval
