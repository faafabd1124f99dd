// writeText and writeNumberField at any cursor position with any text and number, in each
// display mode, on a simulated machine: the cursor stays on the grid, pixels stay 0 or 1, a text
// that fits its row lands in its cells, and only a bad position or format fails, with code 5.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "machines/sim/sim_machine.h"
#include "services/errors.h"
#include "services/screen.h"

namespace {

using korval::DisplaySurface;

constexpr korval::DisplayMode displayModes[] = {korval::DisplayMode::text, korval::DisplayMode::graphics640x200,
                                                korval::DisplayMode::graphics720x348};
constexpr std::size_t numberBytes = sizeof(double);

// abort() still fires in builds where NDEBUG turns assert off, and the fuzzer records it as a
// crash with its input.
void require(bool holds) {
    if (!holds) std::abort();
}

// Hands out the fuzzer's bytes; past the end it gives zeros.
class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool empty() const { return position_ >= size_; }
    std::uint8_t next() { return empty() ? 0 : data_[position_++]; }
    // Near the end of the input the text comes out shorter than asked, possibly empty; it is not
    // padded with zeros as next() is.
    std::string text(std::size_t length) {
        const std::size_t taken = std::min(length, size_ - std::min(position_, size_));
        std::string s(reinterpret_cast<const char*>(data_ + position_), taken);
        position_ += taken;
        return s;
    }
    // Any bit pattern can come out, NaN and the infinities included.
    double number() {
        std::uint8_t raw[numberBytes] = {};
        for (auto& byte : raw) byte = next();
        double v;
        std::memcpy(&v, raw, sizeof v);
        return v;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t position_ = 0;
};

void checkCursor(const DisplaySurface& display) {
    // The column may stand one past the last cell: that is where a text ending exactly at the
    // row's edge leaves it.
    require(display.cursorRow >= 1 && display.cursorRow <= korval::textRows);
    require(display.cursorColumn >= 1 && display.cursorColumn <= korval::textColumns + 1);
}

void checkPixels(const DisplaySurface& display) {
    require(display.pixels.size() ==
            static_cast<std::size_t>(display.width) * static_cast<std::size_t>(display.height));
    for (const std::uint8_t pixel : display.pixels) require(pixel <= 1);
}

// True for code 5, false for success; a ServiceError with another code aborts, and any other
// exception passes through and ends the run.
bool failsWithCode5(auto operation) {
    try {
        operation();
        return false;
    } catch (const korval::ServiceError& error) {
        require(error.code == korval::errorCode::illegalFunctionCall);
        return true;
    }
}

// A text that fits the rest of its row stands in the cells from the cursor on.
void writeAndCheck(korval::Screen& screen, std::string_view text) {
    const DisplaySurface& display = screen.display();
    // display is a reference that follows the screen, so the starting position is copied before
    // the write moves the cursor.
    const int row = display.cursorRow;
    const int column = display.cursorColumn;
    // From the last column one character fits (textColumns + 1 - 1) and two do not; from one past
    // it, nothing fits.
    const bool fits = !text.empty() && column + static_cast<int>(text.size()) - 1 <= korval::textColumns;
    // Called outside failsWithCode5, so any error thrown here ends the run: writing text may not
    // fail at any cursor position.
    screen.writeText(text);
    if (!fits) return;
    // Cursor rows and columns count from 1, the cells from 0.
    const auto& cells = display.textCells[static_cast<std::size_t>(row - 1)];
    require(std::string_view(cells.data() + column - 1, text.size()) == text);
    require(display.cursorRow == row && display.cursorColumn == column + static_cast<int>(text.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Bytes bytes(data, size);
    korval::SimMachine machine(korval::SimSettings{
        .graphicsModes = {korval::DisplayMode::graphics640x200, korval::DisplayMode::graphics720x348}});
    korval::Runtime alone;  // no program runs: a failure throws
    korval::Screen screen(machine.pc(), alone);
    // The first byte picks the mode; empty input gives 0, the text mode, and skips the loop.
    screen.setDisplayMode(displayModes[bytes.next() % std::size(displayModes)]);
    // Each pass takes at least the byte that chooses the operation, so the loop ends.
    while (!bytes.empty()) {
        switch (bytes.next() % 5) {
            case 0: {
                const int row = bytes.next();
                const int column = bytes.next();
                const bool onGrid = row >= 1 && row <= korval::textRows && column >= 1 && column <= korval::textColumns;
                // The move must fail exactly when the position is off the grid; 0 is off it, and
                // so is textColumns + 1, though writing may leave the cursor there.
                require(failsWithCode5([&] { screen.moveTextCursor(row, column); }) != onGrid);
                break;
            }
            case 1:
                writeAndCheck(screen, bytes.text(bytes.next()));
                break;
            case 2: {
                const std::string format = bytes.text(bytes.next() % 32);
                const double n = bytes.number();
                const std::size_t firstPlace = format.find('#');
                // Well formed means any prefix, then '#' up to the end: "ab##" passes, while "",
                // "ab" and "#a#" must fail. The number plays no part, so even NaN must be
                // accepted.
                const bool wellFormed =
                    firstPlace != std::string::npos && format.find_first_not_of('#', firstPlace) == std::string::npos;
                require(failsWithCode5([&] { screen.writeNumberField(format, n); }) != wellFormed);
                break;
            }
            case 3:
                screen.writeNewLine();
                break;
            default:
                screen.clearScreen();
                break;
        }
        checkCursor(screen.display());
    }
    // This visits every pixel, so it runs once after the last operation, unlike the cursor check.
    checkPixels(screen.display());
    return 0;
}
