// korval-out-of-memory: korval as built, on a machine whose memory runs out after a given number
// of allocations of its own (KORVAL_ALLOCATIONS_LEFT=N: the first N succeed, every one after
// fails), from its first static object on. KORVAL_COUNT_ALLOCATIONS=FILE writes the number made
// into FILE as the program ends, so that a test learns how many a run makes. Only operator new is
// replaced: what the system's libraries allocate (SDL, Xlib, the C library) is left alone.

#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace {

std::size_t made = 0;
constexpr std::size_t unlimited = std::numeric_limits<std::size_t>::max();

std::size_t allocationsAllowed() {
    const char* left = std::getenv("KORVAL_ALLOCATIONS_LEFT");
    std::size_t number = unlimited;
    if (left != nullptr) std::from_chars(left, left + std::strlen(left), number);
    return number;
}

void* allocate(std::size_t size) {
    static const std::size_t allowed = allocationsAllowed();
    if (made >= allowed) return nullptr;
    ++made;
    return std::malloc(size == 0 ? 1 : size);
}

// Writes the count as the program ends (its last static object to go).
struct CountAtTheEnd {
    ~CountAtTheEnd() {
        const char* file = std::getenv("KORVAL_COUNT_ALLOCATIONS");
        if (file == nullptr) return;
        char digits[24];
        const auto [end, fault] = std::to_chars(digits, digits + sizeof digits, made);
        const int fd = ::open(file, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || fault != std::errc{}) return;
        if (::write(fd, digits, static_cast<std::size_t>(end - digits)) < 0) std::abort();
        ::close(fd);
    }
};
__attribute__((init_priority(101))) const CountAtTheEnd countAtTheEnd;

}  // namespace

void* operator new(std::size_t size) {
    if (void* p = allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
