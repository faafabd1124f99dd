// The built korval program, started as a player would start it: on SDL's offscreen video, on a
// virtual X display of its own (Xvfb), or where there is no display at all; with dummy audio.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "machines/desktop/desktop_endings.h"
#include "support/files.h"

namespace korval {
namespace {

constexpr int wrongUsageStatus = 2;
constexpr int notEnded = -1;
// A status as a shell reports it: 128 and the signal that ended the process.
constexpr int killedBy = 128;
// The window is open and the program well under way by then.
constexpr auto underWay = std::chrono::milliseconds(1500);
constexpr auto endLimit = std::chrono::seconds(10);

// korval as built, or another program of the build beside it.
std::string builtProgram(const std::string& name) {
    const char* simulator = std::getenv("KORVAL_SIM");
    const std::string directory =
        simulator != nullptr ? std::string(simulator).substr(0, std::string(simulator).rfind('/') + 1) : "./";
    return directory + name;
}

// An environment variable for korval: set to a value, or unset.
struct Variable {
    const char* name;
    std::optional<std::string> value;
};
using Environment = std::vector<Variable>;

const Environment offscreen = {{"SDL_VIDEODRIVER", "offscreen"}};
// Where SDL finds no display at all, and falls back to drawing into memory.
const Environment noDisplay = {
    {"SDL_VIDEODRIVER", std::nullopt}, {"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}};

Environment onXDisplay(const std::string& display) {
    return {{"SDL_VIDEODRIVER", "x11"}, {"WAYLAND_DISPLAY", std::nullopt}, {"DISPLAY", display}};
}

// Reads what has come on a non-blocking pipe.
void readInto(int pipe, std::string& text) {
    char buffer[4096];
    for (ssize_t got = read(pipe, buffer, sizeof buffer); got > 0; got = read(pipe, buffer, sizeof buffer)) {
        text.append(buffer, static_cast<std::size_t>(got));
    }
}

class Korval {
public:
    explicit Korval(const std::vector<std::string>& arguments, const Environment& environment = offscreen,
                    const std::string& program = "korval") {
        int output[2];
        int errors[2];
        if (pipe(output) != 0 || pipe(errors) != 0) throw std::runtime_error("pipe");
        pid_ = fork();
        if (pid_ == 0) {
            dup2(output[1], STDOUT_FILENO);
            dup2(errors[1], STDERR_FILENO);
            for (const int end : {output[0], output[1], errors[0], errors[1]}) close(end);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            for (const Variable& variable : environment) {
                if (variable.value) {
                    setenv(variable.name, variable.value->c_str(), 1);
                } else {
                    unsetenv(variable.name);
                }
            }
            // As from a terminal, whatever the tests were started from (a background job ignores these).
            for (const int stop : {SIGINT, SIGQUIT, SIGHUP}) ::signal(stop, SIG_DFL);
            std::vector<char*> argv;
            std::string path = builtProgram(program);
            argv.push_back(path.data());
            std::vector<std::string> copies = arguments;
            for (auto& argument : copies) argv.push_back(argument.data());
            argv.push_back(nullptr);
            execv(path.c_str(), argv.data());
            _exit(127);
        }
        close(output[1]);
        close(errors[1]);
        output_ = output[0];
        errors_ = errors[0];
        fcntl(output_, F_SETFL, O_NONBLOCK);
        fcntl(errors_, F_SETFL, O_NONBLOCK);
    }
    ~Korval() {
        if (!ended_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(output_);
        close(errors_);
    }
    Korval(const Korval&) = delete;
    Korval& operator=(const Korval&) = delete;

    void signal(int number) const { kill(pid_, number); }

    // The exit status, or notEnded when it has not ended within the time.
    template <typename Duration>
    int waitForEnd(Duration limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            readOutput();
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                ended_ = true;
                readOutput();
                return WIFEXITED(status) ? WEXITSTATUS(status) : killedBy + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return notEnded;
    }
    // Ends it as a player would who has seen enough, if it has not ended by itself within the time.
    template <typename Duration>
    int endAfter(Duration limit) {
        const int status = waitForEnd(limit);
        if (status != notEnded) return status;
        signal(SIGTERM);
        return waitForEnd(endLimit);
    }
    const std::string& output() const { return outputText_; }
    const std::string& errors() const { return errorsText_; }

private:
    void readOutput() {
        readInto(output_, outputText_);
        readInto(errors_, errorsText_);
    }

    pid_t pid_ = -1;
    int output_ = -1;
    int errors_ = -1;
    bool ended_ = false;
    std::string outputText_;
    std::string errorsText_;
};

// An X display of korval's own: Xvfb on the first free display number, ended (by its process)
// when the test is done or when the test takes it away.
class VirtualDisplay {
public:
    VirtualDisplay() {
        int ready[2];
        if (pipe(ready) != 0) throw std::runtime_error("pipe");
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            const int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
            const std::string readyFd = std::to_string(ready[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", readyFd.c_str(), "-nolisten", "tcp", "-screen", "0", "1280x1024x24",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(ready[1]);
        // Xvfb writes its display number once it takes connections.
        std::string number;
        pollfd waiting{ready[0], POLLIN, 0};
        char digit = 0;
        while (poll(&waiting, 1, startLimitMs) == 1 && read(ready[0], &digit, 1) == 1 && digit != '\n') number += digit;
        close(ready[0]);
        if (number.empty()) {
            stop();
            throw std::runtime_error("Xvfb did not start (scripts/install-deps test installs it)");
        }
        name_ = ":" + number;
    }
    ~VirtualDisplay() { stop(); }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    const std::string& name() const { return name_; }
    void stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    static constexpr int startLimitMs = 10000;
    pid_t pid_ = -1;
    std::string name_;
};

TEST(KorvalProgram, EndsWithStatus0WhenToldToQuit) {
    VirtualDisplay x;
    for (const Environment& display : {offscreen, onXDisplay(x.name())}) {
        for (const int quit : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
            SCOPED_TRACE(display.front().value.value_or("") + " " + std::to_string(quit));
            Korval korval({}, display);
            std::this_thread::sleep_for(underWay);
            korval.signal(quit);
            EXPECT_EQ(korval.waitForEnd(endLimit), 0);
            EXPECT_EQ(korval.output(), "");
            EXPECT_EQ(korval.errors(), "");
        }
    }
}

TEST(KorvalProgram, SaysSoWhenTheDisplayHasNoGraphicsMode) {
    Korval withoutGraphics({"--screen", "none"});
    EXPECT_EQ(withoutGraphics.waitForEnd(endLimit), 1);
    EXPECT_EQ(withoutGraphics.output(), "Grafische kaart niet gevonden\n");
    EXPECT_EQ(withoutGraphics.errors(), "");
}

// Without a window the program still ends as on a display without a graphics mode, and says
// besides why there is no window.
TEST(KorvalProgram, SaysWhyWhenNoWindowCanBeOpened) {
    struct Case {
        Environment environment;
        std::string why;
    };
    // No X server takes that number on a machine that runs tests.
    const std::string nobodysDisplay = ":64999";
    const Case cases[] = {
        {noDisplay, "neither DISPLAY nor WAYLAND_DISPLAY is set"},
        {{{"SDL_VIDEODRIVER", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}, {"DISPLAY", nobodysDisplay}},
         "no display answers at DISPLAY=" + nobodysDisplay},
        {{{"SDL_VIDEODRIVER", "no-such-display"}}, "no-such-display not available"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Korval korval({"--mute"}, c.environment);
        EXPECT_EQ(korval.waitForEnd(endLimit), noWindowStatus);
        EXPECT_EQ(korval.output(), "Grafische kaart niet gevonden\n");
        EXPECT_NE(korval.errors().find("korval: no window could be opened: " + c.why + "\n"), std::string::npos)
            << korval.errors();
    }
}

// Without a window no sound device is opened (here SDL's driver that writes the sound into a
// file), so that the desktop's line stands alone on standard error.
TEST(KorvalProgram, OpensNoSoundWithoutAWindow) {
    const std::string folder = ::testing::TempDir() + "korval_no_window_sound";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string soundFile = folder + "/sound.raw";
    Environment environment = noDisplay;
    environment.push_back({"SDL_AUDIODRIVER", "disk"});
    environment.push_back({"SDL_DISKAUDIOFILE", soundFile});
    // Where the sound server and the Wayland display would be looked for: nothing there.
    environment.push_back({"XDG_RUNTIME_DIR", folder});
    Korval korval({}, environment);
    EXPECT_EQ(korval.waitForEnd(endLimit), noWindowStatus);
    EXPECT_EQ(korval.errors(), "korval: no window could be opened: neither DISPLAY nor WAYLAND_DISPLAY is set\n");
    EXPECT_FALSE(std::filesystem::exists(soundFile));
    std::filesystem::remove_all(folder);
}

TEST(KorvalProgram, SaysSoWhenTheDisplayIsLost) {
    VirtualDisplay x;
    Korval korval({"--mute"}, onXDisplay(x.name()));
    std::this_thread::sleep_for(underWay);
    x.stop();
    EXPECT_EQ(korval.waitForEnd(endLimit), displayLostStatus);
    EXPECT_EQ(korval.output(), "");
    EXPECT_EQ(korval.errors(), "korval: the display " + x.name() + " was lost: its X server is gone\n");
}

// korval whose own memory runs out after a given number of allocations (tests/out_of_memory):
// how many a run makes, up to its end or the main menu.
std::size_t allocationsMadeBy(const std::vector<std::string>& arguments, Environment environment) {
    const std::string count = ::testing::TempDir() + "korval_allocations_made";
    std::filesystem::remove(count);
    environment.push_back({"KORVAL_COUNT_ALLOCATIONS", count});
    Korval korval(arguments, environment, "korval-out-of-memory");
    korval.endAfter(underWay);
    const std::string made = readFile(count);
    return made.empty() ? 0 : std::stoul(made);
}

// Memory that runs out in korval's own code, at each of its allocations in turn: in a static
// object before main, while it reads its command line, opens its window and its sound, draws
// the title screen and loads the map, or ends. Every run ends in order by itself with status 6
// and says so, and nothing else.
TEST(KorvalProgram, EndsInOrderWhenMemoryRunsOut) {
    VirtualDisplay x;
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        Environment environment;
    };
    const Case cases[] = {
        {"without a graphics mode, where the program ends by itself", {"--screen", "none"}, offscreen},
        {"on an X display, with its sound, up to the main menu", {}, onXDisplay(x.name())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t made = allocationsMadeBy(c.arguments, c.environment);
        EXPECT_GT(made, 0u);
        for (std::size_t left = 0; left < made; ++left) {
            SCOPED_TRACE(left);
            Environment environment = c.environment;
            environment.push_back({"KORVAL_ALLOCATIONS_LEFT", std::to_string(left)});
            Korval korval(c.arguments, environment, "korval-out-of-memory");
            EXPECT_EQ(korval.endAfter(endLimit), outOfMemoryStatus);
            EXPECT_EQ(korval.errors(), "korval: out of memory\n");
        }
    }
}

TEST(KorvalProgram, AnswersVersionAndHelp) {
    Korval version({"--version"});
    EXPECT_EQ(version.waitForEnd(endLimit), 0);
    EXPECT_EQ(version.output(), "korval " KORVAL_VERSION "\n");
    Korval help({"--help"});
    EXPECT_EQ(help.waitForEnd(endLimit), 0);
    EXPECT_NE(help.output().find("--phosphor white|green|amber"), std::string::npos);
}

TEST(KorvalProgram, RefusesAnUnknownOption) {
    Korval korval({"--speed", "2"});
    EXPECT_EQ(korval.waitForEnd(endLimit), wrongUsageStatus);
    EXPECT_EQ(korval.errors(), "korval: unknown option '--speed' (korval --help lists the options)\n");
    EXPECT_EQ(korval.output(), "");
}

}  // namespace
}  // namespace korval
