#include "mapdata/loading.h"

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

double readNumber(const TableLoading& loading) {
    const double value = loading.data.readDataNumber();
    loading.clock.spendTime(itemReadSeconds);
    return value;
}

std::string readText(const TableLoading& loading) {
    std::string text = loading.data.readDataText();
    loading.clock.spendTime(itemReadSeconds);
    return text;
}
}  // namespace

void loadBorder(const TableLoading& loading, BorderTable& border) {
    loading.data.restartData();
    for (int i = 1; i <= borderPointCount; ++i) {
        MapCoord& point = border[static_cast<std::size_t>(i)];
        point.y = toInt16(readNumber(loading), loading.runtime);
        point.x = toInt16(readNumber(loading), loading.runtime);
        point.y = toHundredths(point.y, loading.runtime);
        point.x = toHundredths(point.x, loading.runtime);
        if (i > 1) loading.screen.drawLine(worldPoint(border[static_cast<std::size_t>(i - 1)]), worldPoint(point));
    }
}

void loadTowns(const TableLoading& loading, TownTable& towns, GroupCounts& groupCount) {
    groupCount[1] = 0;
    groupCount[2] = 0;
    for (int i = 1; i <= townCount; ++i) {
        Town& town = towns[static_cast<std::size_t>(i)];
        town.name = readText(loading);
        town.position.y = toInt16(readNumber(loading), loading.runtime);
        town.position.x = toInt16(readNumber(loading), loading.runtime);
        town.position.y = toHundredths(town.position.y, loading.runtime);
        town.position.x = toHundredths(town.position.x, loading.runtime);
        loading.screen.setPoint(worldPoint(town.position));
    }
    groupCount[1] = firstGroupSize;
    groupCount[2] = secondGroupSize;
}

// The minutes are the last two digits of the number as written.
std::int16_t toHundredths(double tableNumber, Runtime& runtime) {
    const double minutes = textToNumber(rightText(numberToText(tableNumber), minuteDigits, runtime));
    return toInt16(tableNumber - minutes + minutes * hundredthsPerMinute, runtime);
}

}  // namespace korval
