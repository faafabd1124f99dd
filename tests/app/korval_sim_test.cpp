// The program through korval-sim, as a separate process driven over its standard input.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/built_programs.h"

namespace korval {
namespace {

// What one run leaves behind: the exit status of the simulator itself, its standard output split
// into one reply a line, and its standard error as a single text. The exit status of the simulated
// program is a different number, found in the replies as "exit".
struct SimResult {
    int exitStatus = -1;
    std::vector<std::string> replies;
    std::string errors;
};

// Runs korval-sim with the options, the commands on its standard input.
SimResult runSim(const std::string& options, const std::string& commands, const Redirection& redirection = {}) {
    const ProgramRun run = runBuiltProgram("korval-sim", options, commands, redirection);
    SimResult result;
    result.exitStatus = run.status;
    std::istringstream out(run.out);
    // getline removes the line ends, so the tests compare replies without "\n".
    for (std::string line; std::getline(out, line);) result.replies.push_back(line);
    result.errors = run.errors;
    return result;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(KorvalSim, WithoutGraphicsTheProgramSaysSoAndEndsWithStatusOne) {
    // The first command stops as soon as the text appears, with the program still running, so the
    // state reply must not say "ended". Only the further second lets the program finish. The
    // simulator then exits with 0 although the program it ran reports 1.
    const auto result = runSim("--screen none", "until Grafische\nstate\nrun 1\ntext\n");
    EXPECT_EQ(result.exitStatus, 0);
    ASSERT_EQ(result.replies.size(), 4u);
    EXPECT_TRUE(contains(result.replies[0], R"("ok":true,)")) << result.replies[0];
    EXPECT_TRUE(contains(result.replies[0], R"("row":1,"col":1,"text":"Grafische kaart niet gevonden"})"))
        << result.replies[0];
    EXPECT_TRUE(contains(result.replies[1], R"("mode":0,)")) << result.replies[1];
    EXPECT_FALSE(contains(result.replies[1], "ended")) << result.replies[1];
    EXPECT_TRUE(contains(result.replies[2], R"(,"ended":true,"exit":1})")) << result.replies[2];
    // The text reply gives whole screen rows, hence the blanks after the message.
    EXPECT_TRUE(contains(result.replies[3], R"({"ok":true,"rows":["Grafische kaart niet gevonden   )"))
        << result.replies[3];
}

TEST(KorvalSim, TheTitleScreenInEachDisplay) {
    struct Case {
        std::string options;
        int mode;
        std::string size;
    };
    for (const auto& c : {Case{"", 3, "720 348"}, Case{"--screen 640x200", 2, "640 200"},
                          Case{"--screen 720x348 --clock 0 --poll-us 50", 3, "720 348"}}) {
        // The first and third cases share mode 3 and therefore the file names. This works because
        // each case reads its pictures before the next one writes them.
        const std::string picture = ::testing::TempDir() + "korval_sim_title_" + std::to_string(c.mode);
        const auto result = runSim(
            c.options, "until Inlezen plaatsen\nstate\npixels " + picture + ".pbm\npixels " + picture + ".png\nquit\n");
        EXPECT_EQ(result.exitStatus, 0) << c.options;
        ASSERT_EQ(result.replies.size(), 4u) << c.options;
        EXPECT_TRUE(contains(result.replies[0], R"("row":22,"col":5,"text":"Inlezen plaatsen....."})"))
            << result.replies[0];
        EXPECT_TRUE(contains(result.replies[1], "\"mode\":" + std::to_string(c.mode) + ",")) << result.replies[1];
        // Both sizes have a three-digit width, a blank and a three-digit height: "720 348" splits
        // into "720" and "348".
        const std::string width = c.size.substr(0, 3);
        const std::string height = c.size.substr(4);
        EXPECT_EQ(result.replies[2], R"({"ok":true,"width":)" + width + R"(,"height":)" + height + "}");
        // The PNG has the same size in both modes, unlike the PBM, which keeps the mode's own
        // pixels.
        EXPECT_EQ(result.replies[3], R"({"ok":true,"width":960,"height":720})");
        const std::string pbm = readFile(picture + ".pbm");
        const std::string pbmHeader = "P4\n" + c.size + "\n";
        EXPECT_EQ(pbm.substr(0, pbmHeader.size()), pbmHeader);
        // A PBM row fills whole bytes of 8 pixels, rounded up: 640x200 takes 80 * 200 = 16000
        // bytes after the header, and 720x348 takes 90 * 348 = 31320.
        EXPECT_EQ(pbm.size(),
                  pbmHeader.size() + static_cast<std::size_t>((std::stoi(width) + 7) / 8 * std::stoi(height)));
        // These eight bytes are the signature that opens a PNG file.
        EXPECT_EQ(readFile(picture + ".png").substr(0, 8), "\x89PNG\r\n\x1a\n");
    }
}

TEST(KorvalSim, UntilClearPausesOnTheTitleScreenBeforeItGoes) {
    // The text command comes after the pause, so finding the title's words in its reply proves
    // that the clear has not happened yet.
    const auto result = runSim("", "until Inlezen plaatsen\nuntil-clear\ntext\n");
    ASSERT_EQ(result.replies.size(), 3u);
    EXPECT_TRUE(contains(result.replies[1], R"({"ok":true,"t":)")) << result.replies[1];
    EXPECT_TRUE(contains(result.replies[2], "    Inlezen plaatsen.....    ")) << result.replies[2];
    EXPECT_TRUE(contains(result.replies[2], "KORVAL")) << result.replies[2];
}

TEST(KorvalSim, NineAtTheMainMenuEndsTheProgramInTextModeWithStatusZero) {
    const auto result = runSim("", "until 9. Einde programma\nrun 0.1\nkey 9\nrun 1\nstate\nuntil x\n");
    // The reply to the key does not report the end; that comes with the next run, once simulated
    // time has passed.
    ASSERT_EQ(result.replies.size(), 6u);
    EXPECT_FALSE(contains(result.replies[2], "ended")) << result.replies[2];
    EXPECT_TRUE(contains(result.replies[3], R"(,"ended":true,"exit":0})")) << result.replies[3];
    EXPECT_TRUE(contains(result.replies[4], R"("mode":0,)")) << result.replies[4];
    // A command after the program's end is answered with an error, but the simulator keeps reading
    // and still exits with 0.
    EXPECT_TRUE(contains(result.replies[5], R"("error":"ended","ended":true,"exit":0})")) << result.replies[5];
    EXPECT_EQ(result.exitStatus, 0);
}

TEST(KorvalSim, AnUnknownOptionOrValueIsNamedAndEndsWithStatusTwo) {
    // The cases are an unknown option, a bad value for two known ones, and an option whose value
    // is left out.
    for (const std::string option : {"--bogus", "--screen 1024x768", "--clock soon", "--poll-us"}) {
        const auto result = runSim(option, "state\n");
        EXPECT_EQ(result.exitStatus, 2) << option;
        EXPECT_TRUE(result.replies.empty()) << option;
        const std::string firstLine = result.errors.substr(0, result.errors.find('\n'));
        // Equality with the first line plus one line end rules out any further output.
        EXPECT_EQ(result.errors, firstLine + "\n") << "one line";
        // With a value, the part after the blank must be named, such as "1024x768". Without a
        // blank, find gives npos, and npos + 1 wraps to 0, so the whole option is looked for.
        EXPECT_TRUE(contains(firstLine, option.substr(option.find(' ') + 1))) << result.errors;
        EXPECT_TRUE(contains(firstLine, "korval-sim --help")) << result.errors;
    }
}

// A reply that cannot be written (standard output on a full disk) or commands that cannot be
// read (standard input a folder) end the simulator with a status of their own and the reason.
TEST(KorvalSim, AFailedReadOrWriteEndsWithAStatusOfItsOwn) {
    struct Case {
        Redirection redirection;
        int status;
        std::string message;
    };
    // On Linux a write to /dev/full fails for lack of space, and a folder can be opened for
    // reading but not read. An empty name leaves that stream alone.
    const Case cases[] = {
        {{"", "/dev/full"}, 3, "korval-sim: cannot write a reply to standard output: No space left on device\n"},
        {{"/", ""}, 4, "korval-sim: cannot read the commands from standard input: Is a directory\n"},
    };
    for (const Case& c : cases) {
        const auto result = runSim("", "state\nrun 1\nstate\n", c.redirection);
        EXPECT_EQ(result.exitStatus, c.status) << c.message;
        EXPECT_EQ(result.errors, c.message);
        // front() is evaluated only when the check fails, and then there is at least one reply.
        EXPECT_TRUE(result.replies.empty()) << result.replies.front();
    }
}

TEST(KorvalSim, TheEndOfInputEndsTheSimulator) {
    // There is no quit command here, so the end of the input alone must stop the simulator, with
    // status 0.
    const auto result = runSim("", "run 1\n");
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.replies.size(), 1u);
}

}  // namespace
}  // namespace korval
