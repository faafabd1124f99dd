#include "machines/whole_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <memory>

namespace korval {

namespace {

constexpr mode_t newFileMode = 0666;  // less the umask, as for any file a program creates
constexpr mode_t permissionBits = 07777;
// The new file's name beside the old one: short, so that beside a name of the longest length a
// folder takes there is room for it.
constexpr const char* partialName = ".korval-XXXXXX";

std::error_code lastError() { return {errno, std::generic_category()}; }

std::error_code writeAll(int fd, std::string_view contents) {
    while (!contents.empty()) {
        const ssize_t written = ::write(fd, contents.data(), contents.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return lastError();
        if (written == 0) return std::make_error_code(std::errc::no_space_on_device);
        contents.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

// Opened without waiting (a FIFO with no reader fails at once), then written as any file.
std::error_code writeInPlace(const std::string& path, std::string_view contents, int createFlags = 0) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_NONBLOCK | createFlags, newFileMode);
    if (fd < 0) return lastError();
    std::error_code error;
    if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) error = lastError();
    if (!error) error = writeAll(fd, contents);
    if (::close(fd) != 0 && !error) error = lastError();
    return error;
}

mode_t umaskedMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return newFileMode & ~mask;
}

// Writes a new file beside `path` with `mode` and renames it over `path`.
std::error_code replace(const std::string& path, std::string_view contents, mode_t mode) {
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (folder.empty()) folder = ".";
    std::string partial = (folder / partialName).string();
    const int fd = ::mkstemp(partial.data());
    if (fd < 0) return lastError();
    std::error_code error = writeAll(fd, contents);
    if (!error && ::fchmod(fd, mode) != 0) error = lastError();
    if (::close(fd) != 0 && !error) error = lastError();
    if (!error && ::rename(partial.c_str(), path.c_str()) != 0) error = lastError();
    if (error) ::unlink(partial.c_str());
    return error;
}

}  // namespace

std::error_code writeWholeFile(const std::string& path, std::string_view contents) {
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0) {
        if (errno != ENOENT) return lastError();
        return replace(path, contents, umaskedMode());
    }
    std::string target = path;
    if (S_ISLNK(link.st_mode)) {
        const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
        // A link to nothing yet: the file it names is made through it.
        if (!resolved) return errno == ENOENT ? writeInPlace(path, contents, O_CREAT) : lastError();
        target = resolved.get();
    }
    struct stat file {};
    if (::stat(target.c_str(), &file) != 0) return lastError();
    if (!S_ISREG(file.st_mode) || file.st_nlink > 1) return writeInPlace(target, contents);
    return replace(target, contents, file.st_mode & permissionBits);
}

}  // namespace korval
