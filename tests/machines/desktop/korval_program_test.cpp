// The built korval program, started as a player would start it, on SDL's offscreen video and
// dummy audio.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace korval {
namespace {

constexpr int wrongUsageStatus = 2;

std::string korvalPath() {
    const char* simulator = std::getenv("KORVAL_SIM");
    const std::string directory = simulator != nullptr ? std::string(simulator).substr(0, std::string(simulator).rfind('/') + 1) : "./";
    return directory + "korval";
}

class Korval {
public:
    // A null videoDriver lets SDL choose, on a machine without any display.
    explicit Korval(const std::vector<std::string>& arguments, const char* videoDriver = "offscreen") {
        int output[2];
        if (pipe(output) != 0) throw std::runtime_error("pipe");
        pid_ = fork();
        if (pid_ == 0) {
            dup2(output[1], STDOUT_FILENO);
            dup2(output[1], STDERR_FILENO);
            close(output[0]);
            close(output[1]);
            if (videoDriver != nullptr) {
                setenv("SDL_VIDEODRIVER", videoDriver, 1);
            } else {
                unsetenv("SDL_VIDEODRIVER");
                unsetenv("DISPLAY");
                unsetenv("WAYLAND_DISPLAY");
            }
            setenv("SDL_AUDIODRIVER", "dummy", 1);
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
        output_ = output[0];
        fcntl(output_, F_SETFL, O_NONBLOCK);
    }
    ~Korval() {
        if (!ended_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(output_);
    }
    Korval(const Korval&) = delete;
    Korval& operator=(const Korval&) = delete;

    void signal(int number) const { kill(pid_, number); }

    // The exit status, or -1 when it has not ended within the time.
    int waitForEnd(std::chrono::seconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            readOutput();
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                ended_ = true;
                readOutput();
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }
    // Standard output and standard error as they came.
    const std::string& output() const { return text_; }

private:
    void readOutput() {
        char buffer[4096];
        for (ssize_t got = read(output_, buffer, sizeof buffer); got > 0; got = read(output_, buffer, sizeof buffer)) {
            text_.append(buffer, static_cast<std::size_t>(got));
        }
    }

    pid_t pid_ = -1;
    int output_ = -1;
    bool ended_ = false;
    std::string text_;
};

TEST(KorvalProgram, EndsWithStatus0WhenToldToQuit) {
    for (const int quit : {SIGTERM, SIGINT}) {
        Korval korval({});
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        korval.signal(quit);
        EXPECT_EQ(korval.waitForEnd(std::chrono::seconds(10)), 0) << quit;
    }
}

TEST(KorvalProgram, SaysSoWhenTheDisplayHasNoGraphicsMode) {
    Korval withoutGraphics({"--screen", "none"});
    EXPECT_EQ(withoutGraphics.waitForEnd(std::chrono::seconds(10)), 1);
    EXPECT_EQ(withoutGraphics.output(), "Grafische kaart niet gevonden\n");
    // Where no window can be opened at all.
    Korval withoutDisplay({"--mute"}, "no-such-display");
    EXPECT_EQ(withoutDisplay.waitForEnd(std::chrono::seconds(10)), 1);
    EXPECT_EQ(withoutDisplay.output(), "Grafische kaart niet gevonden\n");
    // SDL falls back to drawing into memory where it finds no display; nobody would see that.
    Korval nothingToShowOn({"--mute"}, nullptr);
    EXPECT_EQ(nothingToShowOn.waitForEnd(std::chrono::seconds(10)), 1);
    EXPECT_NE(nothingToShowOn.output().find("Grafische kaart niet gevonden\n"), std::string::npos);
}

TEST(KorvalProgram, AnswersVersionAndHelp) {
    Korval version({"--version"});
    EXPECT_EQ(version.waitForEnd(std::chrono::seconds(10)), 0);
    EXPECT_EQ(version.output(), "korval " KORVAL_VERSION "\n");
    Korval help({"--help"});
    EXPECT_EQ(help.waitForEnd(std::chrono::seconds(10)), 0);
    EXPECT_NE(help.output().find("--phosphor white|green|amber"), std::string::npos);
}

TEST(KorvalProgram, RefusesAnUnknownOption) {
    Korval korval({"--speed", "2"});
    EXPECT_EQ(korval.waitForEnd(std::chrono::seconds(10)), wrongUsageStatus);
    EXPECT_TRUE(korval.output().starts_with("korval: unknown option '--speed'\nUsage: korval")) << korval.output();
}

}  // namespace
}  // namespace korval
