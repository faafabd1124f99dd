// A leak of Korval's own kind, in a program of its own: under LeakSanitizer and its suppressions
// (lsan_suppressions.txt) this must fail, so that the suppressions are seen to hide only what
// the system's libraries keep.

namespace {
constexpr int leakedBytes = 64;
}  // namespace

int main() {
    char* volatile block = new char[leakedBytes];
    block[0] = 'k';
    // The only pointer to the block is gone, and the block with it.
    block = nullptr;
    return 0;
}
