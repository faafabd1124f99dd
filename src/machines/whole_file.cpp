#include "machines/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace korval {

namespace {

constexpr mode_t newFileMode = 0666;  // less the umask, as for any file a program creates

bool writeAll(int fd, std::string_view contents) {
    while (!contents.empty()) {
        const ssize_t written = ::write(fd, contents.data(), contents.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        contents.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool writeInPlace(const std::string& path, std::string_view contents) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC);
    if (fd < 0) return false;
    const bool written = writeAll(fd, contents);
    return ::close(fd) == 0 && written;
}

mode_t umaskedMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return newFileMode & ~mask;
}

}  // namespace

bool writeWholeFile(const std::string& path, std::string_view contents) {
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) return writeInPlace(path, contents);
    std::string partial = path + ".XXXXXX";
    const int fd = ::mkstemp(partial.data());
    if (fd < 0) return false;
    const bool written = writeAll(fd, contents) && ::fchmod(fd, umaskedMode()) == 0;
    if (::close(fd) == 0 && written && ::rename(partial.c_str(), path.c_str()) == 0) return true;
    ::unlink(partial.c_str());
    return false;
}

}  // namespace korval
