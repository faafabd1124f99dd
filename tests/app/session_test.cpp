// A whole session as a player meets it, through korval-sim: the menu, the instructions, a level 1
// game played until the time is up, a level 2 game held with Pause (its time stands until a key)
// and stopped with ESC, and the end of the program.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"

namespace korval {
namespace {

// One command and what its one line of reply must and must not hold.
struct Step {
    std::string command;
    std::vector<std::string> holds;
    std::vector<std::string> lacks = {};
};

const std::string ok = "\"ok\":true";

// A text row as the `text` command quotes it: 80 characters with the texts at their columns.
std::string row(const std::vector<std::pair<int, std::string>>& texts) {
    std::string cells(textColumns, ' ');
    for (const auto& [column, text] : texts) cells.replace(static_cast<std::size_t>(column - 1), text.size(), text);
    return '"' + cells + '"';
}

// The start of a text row as `text` quotes it, up to the end of the text at its column.
std::string rowStart(int column, const std::string& text) {
    return '"' + std::string(static_cast<std::size_t>(column - 1), ' ') + text;
}

// Every screen throws away the keys typed before its wait begins, and an `until` stops at a text
// write, before that wait: a key meant for the screen comes after a short run.
const std::vector<Step> session{
    {"until MAAK UW KEUZE", {ok, "\"row\":20,\"col\":34"}},
    {"run 0.5", {ok}},
    {"text",
     {row({{30, "     K O R V A L     "}}), row({{31, "1. Plaatsenspel spelen"}}), row({{31, "2. Instrukties"}}),
      row({{31, "9. Einde programma"}}), row({{34, "MAAK UW KEUZE"}})}},
    {"tones", {ok}},
    {"key x", {ok}},
    {"run 0.5", {ok}},
    {"tones", {",200,2]]"}},

    {"key 2", {ok}},
    {"until Druk op ESCAPE", {ok, "\"row\":25,\"col\":3"}},
    {"key esc", {ok}},
    {"run 0.5", {ok}},
    {"text",
     {row({{3, "KORVAL"}, {67, "Korval-team"}}), row({{34, "INSTRUKTIES"}}),
      row({{6, "Het spel kan tussentijds gestopt worden met de ESCAPE-toets."}}), row({{3, "Druk op ESCAPE"}})}},
    {"key 1", {ok}},
    {"run 0.5", {ok}},
    {"tones", {",200,2]]"}},
    {"text", {row({{34, "INSTRUKTIES"}})}},
    {"key esc", {ok}},
    {"until MAAK UW KEUZE", {ok, "\"row\":20,\"col\":34"}},
    {"run 0.5", {ok}},
    {"text", {row({{31, "2. Instrukties"}})}, {"INSTRUKTIES"}},

    {"key 1", {ok}},
    {"until 2. Niveau 2", {ok, "\"row\":17,\"col\":25"}},
    {"run 0.5", {ok}},
    {"text",
     {row({}), row({{35, "1. Niveau 1"}}), row({{35, "2. Niveau 2"}}), row({{34, "MAAK UW KEUZE"}})},
     {"Plaatsenspel"}},
    {"key 1", {ok}},
    {"until Wijs aan:", {ok, "\"row\":20,\"col\":12"}},
    {"run 0.5", {ok}},
    {"state", {"\"level\":1,", "\"returnToMenu\":0,", "\"eligibleTowns\":70"}},
    {"key right right up left", {ok}},
    {"until Tijd is om", {ok, "\"row\":13,\"col\":36"}},
    {"state", {"\"level\":1,", "\"timeLeft\":-1,"}},
    {"until Druk op een toets", {ok, "\"row\":24,\"col\":62"}},
    {"run 0.5", {ok}},
    {"text", {row({{36, " Tijd is om !!!! "}}), row({{62, "Druk op een toets"}})}},
    {"key space", {ok}},
    {"until MAAK UW KEUZE", {ok}},
    {"run 0.5", {ok}},

    {"key 1", {ok}},
    {"until 2. Niveau 2", {ok}},
    {"run 0.5", {ok}},
    {"key 2", {ok}},
    {"until Wijs aan:", {ok}},
    {"run 2", {ok}},
    {"state", {"\"level\":2,", "\"eligibleTowns\":252"}},
    {"pause", {ok}},
    {"run 10", {ok}},
    {"state", {"\"timeLeft\":148,"}},
    {"key space", {ok}},
    {"run 1.5", {ok}},
    {"state", {"\"timeLeft\":146,"}},
    {"key esc", {ok}},
    {"until-clear", {ok}},
    {"text", {rowStart(4, "K O R V A L "), rowStart(4, "Niveau:  2 ")}, {"Tijd is om"}},
    {"until MAAK UW KEUZE", {ok}},
    {"run 0.5", {ok}},
    {"state", {"\"level\":2,", "\"returnToMenu\":0,"}},

    {"key 9", {ok}},
    {"run 1", {ok, "\"ended\":true,\"exit\":0"}},
    {"state", {"\"mode\":0,"}},
    {"text", {row({})}, {"MAAK UW KEUZE"}},
};

TEST(WholeSession, MenuInstructionsTwoGamesAndTheEnd) {
    const char* simulator = std::getenv("KORVAL_SIM");
    ASSERT_NE(simulator, nullptr);
    std::string commandFile = ::testing::TempDir() + "korval_session_XXXXXX";
    const int commandFd = mkstemp(commandFile.data());
    ASSERT_GE(commandFd, 0);
    close(commandFd);
    {
        std::ofstream commands(commandFile, std::ios::trunc);
        for (const Step& step : session) commands << step.command << '\n';
        commands << "quit\n";
    }
    FILE* replies = popen((std::string(simulator) + " < '" + commandFile + "'").c_str(), "r");
    ASSERT_NE(replies, nullptr);
    std::vector<std::string> lines;
    std::string line;
    for (int c = std::fgetc(replies); c != EOF; c = std::fgetc(replies)) {
        if (c != '\n') {
            line += static_cast<char>(c);
            continue;
        }
        lines.push_back(line);
        line.clear();
    }
    const int status = pclose(replies);
    std::remove(commandFile.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    ASSERT_EQ(lines.size(), session.size());
    for (std::size_t i = 0; i < session.size(); ++i) {
        for (const auto& held : session[i].holds)
            EXPECT_NE(lines[i].find(held), std::string::npos)
                << session[i].command << " -> " << lines[i] << "\nlacks " << held;
        for (const auto& lacked : session[i].lacks)
            EXPECT_EQ(lines[i].find(lacked), std::string::npos)
                << session[i].command << " -> " << lines[i] << "\nholds " << lacked;
    }
}

}  // namespace
}  // namespace korval
