/*
 * Names the mapped file in which a SIGSEGV or SIGBUS arose, then lets the fault take its former
 * course. The installed handler reads the process's mappings into a static buffer, looks up the
 * file holding the faulting instruction and the file holding its own code, and writes a line only
 * when the two differ. It works with plain system calls and views into that buffer, since a fault
 * can come in the middle of an allocation or of buffered output.
 */
#include "machines/desktop/system_faults.h"

#include <fcntl.h>
#include <signal.h>
#include <ucontext.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace korval {

namespace {

constexpr std::array<int, 2> faults = {SIGSEGV, SIGBUS};
std::array<struct sigaction, faults.size()> former{};
// The process's mappings, read when the fault comes: nothing may be allocated then.
std::array<char, 1 << 18> maps{};

std::uintptr_t faultingInstruction(const void* context) {
    const auto* machine = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
    return static_cast<std::uintptr_t>(machine->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    return static_cast<std::uintptr_t>(machine->uc_mcontext.pc);
#else
    (void)machine;
    return 0;
#endif
}

// Reads lower-case hex digits and moves `text` past them: "1a-2f" gives 26 and leaves "-2f".
// Without a digit it gives 0 and `text` stays as it was.
std::uintptr_t hexAt(std::string_view& text) {
    std::uintptr_t value = 0;
    while (!text.empty()) {
        const char c = text.front();
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0) break;
        value = value * 16 + static_cast<std::uintptr_t>(digit);
        text.remove_prefix(1);
    }
    return value;
}

// The file mapped at `address` ("start-end perms offset device inode path" a line), or nothing.
std::string_view fileAt(std::string_view mappings, std::uintptr_t address) {
    while (!mappings.empty()) {
        const std::size_t end = mappings.find('\n');
        std::string_view line = mappings.substr(0, end);
        mappings.remove_prefix(end == std::string_view::npos ? mappings.size() : end + 1);
        const std::uintptr_t start = hexAt(line);
        if (line.empty() || line.front() != '-') continue;
        line.remove_prefix(1);
        const std::uintptr_t stop = hexAt(line);
        // The end address is the first one past the mapping, so it belongs to the next.
        if (address < start || address >= stop) continue;
        const std::size_t path = line.find('/');
        return path == std::string_view::npos ? std::string_view{} : line.substr(path);
    }
    return {};
}

std::string_view readMappings() {
    const int fd = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    std::size_t size = 0;
    // One read may return only part of the list, so reading goes on until the end, an error or a
    // full buffer; what does not fit is left out.
    for (ssize_t got = 1; got > 0 && size < maps.size(); size += static_cast<std::size_t>(got)) {
        got = ::read(fd, maps.data() + size, maps.size() - size);
        if (got < 0) got = 0;
    }
    ::close(fd);
    return {maps.data(), size};
}

void say(std::string_view text) {
    [[maybe_unused]] const ssize_t said = ::write(STDERR_FILENO, text.data(), text.size());
}

// An instruction in memory that no file backs gives an empty name, and nothing is said.
void nameTheLibrary(int signal, siginfo_t* /*info*/, void* context) {
    const std::string_view mappings = readMappings();
    const std::string_view library = fileAt(mappings, faultingInstruction(context));
    const std::string_view own = fileAt(mappings, reinterpret_cast<std::uintptr_t>(&nameTheLibrary));
    if (!library.empty() && library != own) {
        say("korval: stopped by a fault in the system library ");
        say(library);
        say(signal == SIGBUS ? " (SIGBUS)\n" : " (SIGSEGV)\n");
    }
    // The faulting instruction runs again, under the handling there was before.
    for (std::size_t i = 0; i < faults.size(); ++i) {
        if (faults[i] == signal) sigaction(signal, &former[i], nullptr);
    }
}

}  // namespace

// To be called once: a second call would save this handler as the former one, and a fault would
// then come back to it instead of ending the process.
void nameFaultsOfSystemLibraries() {
    for (std::size_t i = 0; i < faults.size(); ++i) {
        struct sigaction action {};
        action.sa_sigaction = nameTheLibrary;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        sigaction(faults[i], &action, &former[i]);
    }
}

}  // namespace korval
