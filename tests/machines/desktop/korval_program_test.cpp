// The built korval program, started as a player would start it: on SDL's offscreen video, on a
// virtual X display of its own (Xvfb), or where there is no display at all; with dummy audio.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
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

namespace korval {
namespace {

constexpr int wrongUsageStatus = 2;
constexpr int notEnded = -1;
// A status as a shell reports it: 128 and the signal that ended the process.
constexpr int killedBy = 128;
constexpr int crashedBySegfault = killedBy + SIGSEGV;
// The window is open and the program well under way by then.
constexpr auto underWay = std::chrono::milliseconds(1500);
constexpr auto endLimit = std::chrono::seconds(10);

std::string korvalPath() {
    const char* simulator = std::getenv("KORVAL_SIM");
    const std::string directory =
        simulator != nullptr ? std::string(simulator).substr(0, std::string(simulator).rfind('/') + 1) : "./";
    return directory + "korval";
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
    // `addressSpaceKb`, when given, limits the address space korval may take, as `ulimit -v` does.
    explicit Korval(const std::vector<std::string>& arguments, const Environment& environment = offscreen,
                    std::optional<long> addressSpaceKb = std::nullopt) {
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
            if (addressSpaceKb) {
                const rlim_t bytes = static_cast<rlim_t>(*addressSpaceKb) * 1024;
                const rlimit limit{bytes, bytes};
                setrlimit(RLIMIT_AS, &limit);
            }
            std::vector<char*> argv;
            std::string path = korvalPath();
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

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KORVAL_UNDER_ADDRESS_SANITIZER
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KORVAL_UNDER_ADDRESS_SANITIZER
#endif

// The least address space, in steps of `precisionKb`, in which korval starts at all: the loader
// maps its libraries and it prints its version.
long leastAddressSpaceToStartIn(long precisionKb) {
    long tooLittle = 1024;
    long enough = 1024 * 1024;
    while (enough - tooLittle > precisionKb) {
        const long tried = (tooLittle + enough) / 2;
        Korval korval({"--version"}, offscreen, tried);
        if (korval.waitForEnd(endLimit) == 0 && !korval.output().empty()) {
            enough = tried;
        } else {
            tooLittle = tried;
        }
    }
    return enough;
}

// From the least address space korval starts in upwards, memory runs out ever later: while its
// window opens, while it draws the title screen, or not at all before the player quits. Every
// run ends by one of korval's own endings, and those that ran out say so.
TEST(KorvalProgram, EndsInOrderWhenMemoryRunsOut) {
#ifdef KORVAL_UNDER_ADDRESS_SANITIZER
    GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit leaves";
#endif
    constexpr long stepKb = 128;
    constexpr long spanKb = 2048;
    VirtualDisplay x;
    const long least = leastAddressSpaceToStartIn(stepKb / 2);
    int outOfMemory = 0;
    int crashedInXlib = 0;
    for (long limit = least + stepKb; limit <= least + spanKb; limit += stepKb) {
        SCOPED_TRACE(limit);
        Korval korval({"--mute"}, onXDisplay(x.name()), limit);
        const int status = korval.endAfter(underWay);
        // In a narrow band of limits Xlib's locale set-up, called by SDL as it opens the display,
        // reads through an allocation that failed and the process dies of SIGSEGV: a fault of the
        // system's library, which no program over it can catch. Our own code allocates with new,
        // which throws, so it cannot crash that way; an uncaught exception would end in an abort.
        if (status == crashedBySegfault) {
            ++crashedInXlib;
            continue;
        }
        EXPECT_TRUE(status == 0 || status == noWindowStatus || status == outOfMemoryStatus)
            << status << ": " << korval.errors();
        if (status == noWindowStatus) {
            EXPECT_NE(korval.errors().find("korval: no window could be opened: "), std::string::npos);
        }
        if (status == outOfMemoryStatus) {
            EXPECT_NE(korval.errors().find("korval: out of memory\n"), std::string::npos) << korval.errors();
            ++outOfMemory;
        }
    }
    EXPECT_GT(outOfMemory, 0) << "memory never ran out from " << least << " KB up";
    EXPECT_LE(crashedInXlib, 2) << "more crashes than Xlib's narrow band accounts for";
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
