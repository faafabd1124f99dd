#include "app/main_loop.h"
#include "platform/program_end.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "support/sim_program.h"

namespace korval {
namespace {

using testing::escKey;
using testing::SimProgram;

// A player who answers screens: when a text holding `awaited` is written, the key is typed a
// moment later (once the screen has thrown away keys typed ahead).
struct Answer {
    std::string awaited;
    std::string key;
};

// What the state held when an answer was typed.
struct Seen {
    std::int16_t returnToMenu;
    std::int16_t level;
};

constexpr double answerDelay = 0.1;
constexpr double giveUpSeconds = 1000;
struct PlayedTooLong {};

class MainLoopRun {
public:
    explicit MainLoopRun(std::vector<Answer> answers) : answers_(std::move(answers)) {
        sim.startGraphicsAndLoad();
        sim.after(giveUpSeconds, [] { throw PlayedTooLong{}; });
        sim.everyPoll([this] { answerNewWrites(); });
    }

    // Runs the main loop until the program ends; its exit status.
    int play() {
        try {
            runMainLoop(sim.program);
        } catch (const ProgramEnd& end) {
            return end.status;
        }
    }

    // How many writes held this text, in the order they came.
    int writesHolding(const std::string& text) const {
        int count = 0;
        for (const auto& write : sim.writes()) count += write.text.find(text) != std::string::npos ? 1 : 0;
        return count;
    }
    // Which of the texts the writes held, in the order they came.
    std::vector<std::string> writesAmong(const std::vector<std::string>& texts) const {
        std::vector<std::string> found;
        for (const auto& write : sim.writes()) {
            for (const auto& text : texts) {
                if (write.text.find(text) != std::string::npos) found.push_back(text);
            }
        }
        return found;
    }

    SimProgram sim;
    std::vector<Seen> seen;

private:
    void answerNewWrites() {
        const auto& writes = sim.writes();
        for (; checkedWrites_ < writes.size(); ++checkedWrites_) {
            if (next_ == answers_.size()) return;
            if (writes[checkedWrites_].text.find(answers_[next_].awaited) == std::string::npos) continue;
            sim.after(answerDelay, [this, key = answers_[next_].key] {
                seen.push_back({sim.state().returnToMenu, sim.state().level});
                sim.type(key);
            });
            ++next_;
        }
    }

    std::vector<Answer> answers_;
    std::size_t next_ = 0;
    std::size_t checkedWrites_ = 0;
};

const std::string menuPrompt = "9. Einde programma";
const std::string levelChoice = "2. Niveau 2";
const std::string levelLine = "Niveau:";
const std::string timeUp = "Tijd is om";
const std::string pressAKey = "Druk op een toets";

TEST(MainLoop, EscAtTheLevelChoiceGoesBackToANewMainMenu) {
    MainLoopRun run({{menuPrompt, "1"}, {levelChoice, escKey}, {menuPrompt, "9"}});
    EXPECT_EQ(run.play(), 0);
    ASSERT_EQ(run.seen.size(), 3u);
    EXPECT_EQ(run.seen[2].returnToMenu, 0);
    EXPECT_EQ(run.seen[2].level, 0);  // never chosen
    EXPECT_EQ(run.writesAmong({menuPrompt, levelChoice, levelLine, timeUp}),
              (std::vector<std::string>{menuPrompt, levelChoice, menuPrompt}));
}

TEST(MainLoop, EscDuringAGameSkipsTheTimeUpScreen) {
    MainLoopRun run({{menuPrompt, "1"},
                     {levelChoice, "2"},
                     {levelLine, escKey},
                     {menuPrompt, "1"},
                     {levelChoice, escKey},
                     {menuPrompt, "9"}});
    EXPECT_EQ(run.play(), 0);
    ASSERT_EQ(run.seen.size(), 6u);
    EXPECT_EQ(run.seen[3].returnToMenu, 0);
    EXPECT_EQ(run.seen[3].level, 2);
    EXPECT_EQ(run.seen[5].level, 2);  // kept over a pass left at the level choice
    EXPECT_EQ(run.writesHolding(timeUp), 0);
}

TEST(MainLoop, AGameThatRunsItsTimeShowsTheTimeUpScreenThenTheMainMenu) {
    MainLoopRun run({{menuPrompt, "1"}, {levelChoice, "1"}, {pressAKey, "x"}, {menuPrompt, "9"}});
    EXPECT_EQ(run.play(), 0);
    EXPECT_EQ(run.writesAmong({menuPrompt, levelLine, timeUp, pressAKey}),
              (std::vector<std::string>{menuPrompt, levelLine, timeUp, pressAKey, menuPrompt}));
    ASSERT_EQ(run.seen.size(), 4u);
    EXPECT_EQ(run.seen[3].level, 1);
    EXPECT_EQ(run.sim.display().mode, DisplayMode::text);  // the main menu's "9" leaves the text mode
}

}  // namespace
}  // namespace korval
