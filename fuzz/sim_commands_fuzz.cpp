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
#include "services/services.h"

namespace {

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

// A program with a known course: it works, writes a text, sounds a tone, clears and ends.
class StandIn {
public:
    StandIn() { services.screen.setDisplayMode(korval::DisplayMode::graphics720x348); }

    int run() {
        services.clock.spendTime(standInStepSeconds);
        services.screen.writeAt(2, 5, "Hallo");
        services.clock.spendTime(standInStepSeconds);
        services.tones.playTone(440, 1.5);
        services.screen.clearScreen();
        services.clock.spendTime(standInStepSeconds);
        return standInStatus;
    }

    korval::SimMachine machine{korval::SimSettings{.pollMicroseconds = 1000}};
    korval::Services services{machine.pc()};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string commands = withoutFiles(std::string_view(reinterpret_cast<const char*>(data), size));
    std::istringstream in(commands);
    std::ostringstream out;
    StandIn standIn;
    {
        korval::SimDriver driver(
            standIn.machine, in, out, [] { return std::string("\"standIn\":true"); },
            [&standIn]() -> const korval::DisplaySurface& { return standIn.services.screen.display(); });
        standIn.services.screen.watch(&driver);
        require(driver.run([&standIn] { return standIn.run(); }).kind == korval::SimEnding::Kind::done);
        standIn.services.screen.watch(nullptr);
    }
    const std::string replies = out.str();
    require(replies.empty() || replies.back() == '\n');
    return 0;
}
