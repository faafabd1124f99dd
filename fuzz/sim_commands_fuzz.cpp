// The simulator's command interpreter on any input lines, driving a short stand-in program:
// every line gets an answer, the run ends, and nothing crashes. Pictures go to /dev/null, so
// no input can write a file.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include "machines/sim/sim_driver.h"
#include "machines/sim/sim_machine.h"

namespace {

constexpr int standInWidth = 16;
constexpr int standInHeight = 8;
constexpr int standInStatus = 3;
constexpr double standInStepSeconds = 0.5;

void require(bool holds) {
    if (!holds) std::abort();
}

// The input with every pixels command aimed at /dev/null.
std::string withoutFiles(std::string_view input) {
    std::string commands;
    std::size_t start = 0;
    while (start <= input.size()) {
        std::size_t end = input.find('\n', start);
        if (end == std::string_view::npos) end = input.size();
        const std::string_view line = input.substr(start, end - start);
        commands += line.substr(0, line.find(' ')) == "pixels" ? std::string_view("pixels /dev/null") : line;
        commands += '\n';
        start = end + 1;
    }
    return commands;
}

// A program with a known course: it polls, writes a text, sounds a tone, clears and ends.
class StandIn {
public:
    StandIn() {
        display_.mode = korval::DisplayMode::graphics720x348;
        display_.width = standInWidth;
        display_.height = standInHeight;
        display_.pixels.assign(standInWidth * standInHeight, 0);
        for (auto& row : display_.textCells) row.fill(' ');
        machine.attachDisplay(display_);
    }

    int run() {
        pollFor(standInStepSeconds);
        machine.textWritten(2, 5, "Hallo");
        pollFor(standInStepSeconds);
        machine.queueTone(korval::Tone{440, 48});
        machine.aboutToClear();
        pollFor(standInStepSeconds);
        return standInStatus;
    }

    korval::SimMachine machine{korval::SimSettings{.pollMicroseconds = 1000}};

private:
    void pollFor(double seconds) {
        const double end = machine.elapsedSeconds() + seconds;
        while (machine.elapsedSeconds() < end) machine.poll();
    }

    korval::DisplaySurface display_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string commands = withoutFiles(std::string_view(reinterpret_cast<const char*>(data), size));
    std::istringstream in(commands);
    std::ostringstream out;
    StandIn standIn;
    {
        korval::SimDriver driver(standIn.machine, in, out, [] { return std::string("\"standIn\":true"); });
        driver.run([&standIn] { return standIn.run(); });
    }
    const std::string replies = out.str();
    require(replies.empty() || replies.back() == '\n');
    return 0;
}
