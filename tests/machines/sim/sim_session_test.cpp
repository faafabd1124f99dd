/*
 * Checks that the simulator's state reply accounts for the fields of ProgramState and that
 * commands on a stream drive the program. bracesTake and fieldCount work out the number of fields
 * at compile time, so a field that is neither reported nor listed in stateLeftOut fails a test.
 * readMembers turns a reply back into names and texts, which the state tests hold against the
 * struct. The last test runs a whole session over string streams and then looks at its reply
 * lines.
 */
#include "machines/sim/sim_session.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>

namespace korval {
namespace {

// How many fields an aggregate has: the most initializers its braces take.
struct AnyField {
    template <typename Field>
    operator Field() const;  // never called: the braces are only tried
};

template <typename Aggregate, std::size_t... I>
constexpr bool bracesTake(std::index_sequence<I...> /*count*/) {
    // The cast drops each index's value, so only the length of the pack counts: one AnyField for
    // each index. Inside requires, a list that does not fit gives false instead of a compile
    // error.
    return requires { Aggregate{(static_cast<void>(I), AnyField{})...}; };
}

template <typename Aggregate, std::size_t count = 0>
constexpr std::size_t fieldCount() {
    // Tries one initializer more than is known to fit. A struct of three fields takes 1, 2 and 3
    // but not 4, so the answer is 3. A plain array member would count once for each element, as
    // its inner braces may be left out.
    if constexpr (bracesTake<Aggregate>(std::make_index_sequence<count + 1>{})) {
        return fieldCount<Aggregate, count + 1>();
    } else {
        return count;
    }
}

// The members of a reply, each value a string's text or a number's digits. A name that comes
// twice fails the test.
std::map<std::string, std::string> readMembers(const std::string& members) {
    std::map<std::string, std::string> read;
    std::size_t at = 0;
    const auto readString = [&] {
        std::string text;
        // The first ++at steps over the opening quote. at() throws when the closing quote is
        // missing, so a broken reply cannot be read past its end.
        for (++at; members.at(at) != '"'; ++at) {
            if (members[at] != '\\') {
                text += members[at];
            } else if (members.at(++at) == 'u') {
                // Four hex digits follow the u: 0022 gives a quote. Adding 4 leaves the position
                // on the last digit, and the loop's own ++at moves past it.
                text += static_cast<char>(std::stoi(members.substr(at + 1, 4), nullptr, 16));
                at += 4;
            } else {
                text += members[at];
            }
        }
        ++at;
        return text;
    };
    while (at < members.size()) {
        const std::string name = readString();
        EXPECT_EQ(members.at(at++), ':') << name;
        std::string value;
        if (members.at(at) == '"') {
            value = readString();
        } else {
            const std::size_t end = members.find(',', at);
            // For the last member find gives npos; substr then takes all that is left, and the
            // position npos ends the outer loop.
            value = members.substr(at, end - at);
            at = end;
        }
        EXPECT_TRUE(read.emplace(name, value).second) << name << " comes twice";
        if (at < members.size()) {
            EXPECT_EQ(members.at(at++), ',') << members.substr(0, at);
        }
    }
    return read;
}

TEST(SimSession, StateReportsEveryFieldOfTheProgramsStateButThoseItLeavesOut) {
    const std::map<std::string, std::string> reported = readMembers(stateMembers(ProgramState{}));
    EXPECT_EQ(reported.size() + stateLeftOut.size(), fieldCount<ProgramState>());
    // The sum above could still come out right if a name were both reported and left out, or
    // listed twice, so both are ruled out here.
    for (const char* leftOut : stateLeftOut) EXPECT_EQ(reported.count(leftOut), 0u) << leftOut;
    EXPECT_EQ(std::set<std::string>(stateLeftOut.begin(), stateLeftOut.end()).size(), stateLeftOut.size());
}

TEST(SimSession, StateReportsEachFieldsValueUnderItsName) {
    ProgramState state;
    state.level = 2;
    state.returnToMenu = 1;
    state.lastError = -3;
    state.score = -4;
    state.timeLeft = 149;
    state.cursorX = 250;
    state.cursorY = 5140;
    state.stepX = 5;
    state.stepY = -1;
    // The explicit length keeps the leading NUL, which would otherwise end the text at once. The
    // NUL and the quote also put the escaping to the test.
    state.lastKey = std::string("\0H\"", 3);
    state.markTime = 45296.55F;
    state.lastTickTime = 45297.1F;
    state.targetTown = 44;
    state.targetX = 535;
    state.targetY = 5023;
    state.eligibleTowns = 70;
    const std::map<std::string, std::string> reported = readMembers(stateMembers(state));
    const std::pair<const char*, double> numbers[] = {
        {"level", state.level},
        {"returnToMenu", state.returnToMenu},
        {"lastError", state.lastError},
        {"score", state.score},
        {"timeLeft", state.timeLeft},
        {"cursorX", state.cursorX},
        {"cursorY", state.cursorY},
        {"stepX", state.stepX},
        {"stepY", state.stepY},
        {"markTime", state.markTime},
        {"lastTickTime", state.lastTickTime},
        {"targetTown", state.targetTown},
        {"targetX", state.targetX},
        {"targetY", state.targetY},
        {"eligibleTowns", state.eligibleTowns},
    };
    for (const auto& [name, value] : numbers) {
        // Stops before at() would throw for a name that is not there.
        ASSERT_EQ(reported.count(name), 1u) << name;
        // The comparison is exact, so a fraction must be written with enough digits to read back
        // as the same number.
        EXPECT_EQ(std::stod(reported.at(name)), value) << name;
    }
    ASSERT_EQ(reported.count("lastKey"), 1u);
    EXPECT_EQ(reported.at("lastKey"), state.lastKey);
}

TEST(SimSession, TheProgramRunsUnderTheCommandsInProcess) {
    std::istringstream commands("state\nuntil Inlezen grenzen\nstate\n");
    std::ostringstream replies;
    runSimulator(SimSettings{.graphicsModes = {DisplayMode::graphics640x200}}, commands, replies);
    std::istringstream lines(replies.str());
    std::string first, second, third;
    std::getline(lines, first);
    std::getline(lines, second);
    std::getline(lines, third);
    // Searching backwards from position 0 can match only at the very start, so this tests a
    // prefix.
    EXPECT_EQ(first.rfind(R"({"ok":true,"t":0,"mode":0,"level":0,)", 0), 0u) << first;
    EXPECT_NE(second.find(R"("row":22,"col":5,"text":"Inlezen grenzen......"})"), std::string::npos) << second;
    EXPECT_NE(third.find(R"("mode":2,)"), std::string::npos) << third;
}

}  // namespace
}  // namespace korval
