#include "mapdata/loading.h"

#include "app/program.h"
#include "display/graphics_startup.h"
#include "services/numbers.h"
#include "services/text_ops.h"

namespace korval {

namespace {
// Reading one data item took about this long on the machines the game was made for; the player
// watches the outline grow and the towns appear at that pace.
constexpr double itemReadSeconds = 0.002;

constexpr int minuteDigits = 2;
constexpr double hundredthsPerMinute = 5.0 / 3.0;
constexpr std::int16_t firstGroupSize = 70;
constexpr std::int16_t secondGroupSize = 182;

double readNumber(Program& program) {
    const double value = program.data.readDataNumber();
    program.services.platform.spendTime(itemReadSeconds);
    return value;
}

std::string readText(Program& program) {
    std::string text = program.data.readDataText();
    program.services.platform.spendTime(itemReadSeconds);
    return text;
}
}  // namespace

void loadBorder(Program& program) {
    BorderTable& border = program.state.border;
    program.data.restartData();
    for (int i = 1; i <= borderPointCount; ++i) {
        MapCoord& point = border[static_cast<std::size_t>(i)];
        point.y = toInt16(readNumber(program));
        point.x = toInt16(readNumber(program));
        point.y = toHundredths(point.y);
        point.x = toHundredths(point.x);
        if (i > 1) program.screen.drawLine(worldPoint(border[static_cast<std::size_t>(i - 1)]), worldPoint(point));
    }
}

void loadTowns(Program& program) {
    GroupCounts& groupCount = program.state.groupCount;
    groupCount[1] = 0;
    groupCount[2] = 0;
    for (int i = 1; i <= townCount; ++i) {
        Town& town = program.state.towns[static_cast<std::size_t>(i)];
        town.name = readText(program);
        town.position.y = toInt16(readNumber(program));
        town.position.x = toInt16(readNumber(program));
        town.position.y = toHundredths(town.position.y);
        town.position.x = toHundredths(town.position.x);
        program.screen.setPoint(worldPoint(town.position));
    }
    groupCount[1] = firstGroupSize;
    groupCount[2] = secondGroupSize;
}

// The minutes are the last two digits of the number as written.
std::int16_t toHundredths(double tableNumber) {
    const double minutes = textToNumber(rightText(numberToText(tableNumber), minuteDigits));
    return toInt16(tableNumber - minutes + minutes * hundredthsPerMinute);
}

}  // namespace korval
