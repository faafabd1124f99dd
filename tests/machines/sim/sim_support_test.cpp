// The simulator's key names, options, JSON and pictures.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "machines/sim/sim_json.h"
#include "machines/sim/sim_options.h"
#include "machines/sim/sim_pictures.h"
#include "support/command_line_reading.h"

namespace korval {
namespace {

using SimRead = CommandLineRead<SimSettings>;

SimRead readSim(const std::vector<std::string>& arguments) { return readCommandLine(simCommandLine, arguments); }

TEST(SimOptions, SettingsFromTheOptions) {
    EXPECT_EQ(readSim({}).options.graphicsModes, std::set<DisplayMode>{DisplayMode::graphics720x348});
    // Values are given both ways, as the next argument and after an equals sign.
    const SimRead small = readSim({"--screen", "640x200", "--clock", "86399.5", "--poll-us=250"});
    EXPECT_EQ(small.reading.outcome, CommandLineOutcome::run);
    EXPECT_EQ(small.options.graphicsModes, std::set<DisplayMode>{DisplayMode::graphics640x200});
    EXPECT_EQ(small.options.startClock, 86399.5);
    EXPECT_EQ(small.options.pollMicroseconds, 250);
    EXPECT_TRUE(readSim({"--screen=none"}).options.graphicsModes.empty());
    // Zero is the lowest clock and 1000000 the longest poll accepted; the next test refuses the
    // values just outside.
    EXPECT_EQ(readSim({"--clock=0"}).options.startClock, 0);
    EXPECT_EQ(readSim({"--poll-us", "1000000"}).options.pollMicroseconds, 1000000);
    const SimRead onRecord = readSim({"--replay", "old game.txt", "--record=new.txt"});
    EXPECT_EQ(onRecord.options.replayFile, "old game.txt");
    EXPECT_EQ(onRecord.options.recordFile, "new.txt");
    EXPECT_EQ(readSim({}).options.recordFile, "");
    EXPECT_EQ(readSim({"--help"}).reading.outcome, CommandLineOutcome::showHelp);
    EXPECT_EQ(readSim({"--screen", "none", "--version"}).reading.outcome, CommandLineOutcome::showVersion);
}

TEST(SimOptions, AWrongOptionIsNamed) {
    // Each case pairs the arguments with a text the error must contain: usually the option, but
    // the value itself for an unknown screen. The clock runs from 0 up to but not including 86400,
    // and the poll time is a whole number from 1 to 1000000. The twenty-digit number does not fit
    // in 64 bits.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--bogus"}, "--bogus"},
        {{"extra"}, "extra"},
        {{"--screen"}, "--screen"},
        {{"--screen", "800x600"}, "800x600"},
        {{"--clock", "86400"}, "--clock"},
        {{"--clock", "-1"}, "--clock"},
        {{"--clock", "ten"}, "--clock"},
        {{"--clock", "nan"}, "--clock"},
        {{"--clock", "inf"}, "--clock"},
        {{"--poll-us", "0"}, "--poll-us"},
        {{"--poll-us", "1000001"}, "--poll-us"},
        {{"--poll-us", "1.5"}, "--poll-us"},
        {{"--poll-us", "99999999999999999999"}, "--poll-us"},
        {{"--record"}, "--record"},
        {{"--record", ""}, "--record"},
        {{"--replay", "game\ttxt"}, "--replay"},
    };
    for (const auto& [arguments, named] : cases) {
        const SimRead read = readSim(arguments);
        ASSERT_EQ(read.reading.outcome, CommandLineOutcome::wrong) << named;
        EXPECT_NE(read.reading.error.find(named), std::string::npos) << read.reading.error;
        EXPECT_EQ(read.reading.error.find('\n'), std::string::npos);
        // A value refused is never stored.
        EXPECT_EQ(read.options.graphicsModes, SimSettings{}.graphicsModes) << named;
        // Comparing with a fresh SimSettings keeps these checks right if a default changes.
        EXPECT_EQ(read.options.startClock, SimSettings{}.startClock) << named;
        EXPECT_EQ(read.options.pollMicroseconds, SimSettings{}.pollMicroseconds) << named;
        EXPECT_EQ(read.options.recordFile, "") << named;
        EXPECT_EQ(read.options.replayFile, "") << named;
    }
}

TEST(SimJson, StringsAreEscapedSoAnyTextIsValid) {
    EXPECT_EQ(jsonString("KORVAL"), "\"KORVAL\"");
    EXPECT_EQ(jsonString(std::string("\0H", 2)), "\"\\u0000H\"");
    // Control characters, 7f and the byte e9 are written as four-digit escapes of the byte's own
    // value, so the result is plain ASCII.
    EXPECT_EQ(jsonString("a\"b\\c\n\x7f\xe9"), "\"a\\\"b\\\\c\\u000a\\u007f\\u00e9\"");
    EXPECT_EQ(jsonNumber(0), "0");
    EXPECT_EQ(jsonNumber(12.5), "12.5");
    EXPECT_EQ(jsonNumber(0.0001), "0.0001");
    // 1/32 is exact in binary, so all five of its decimals must appear.
    EXPECT_EQ(jsonNumber(1.0 / 32), "0.03125");
}

Picture pictureWithPixelsAt(int width, int height, const std::vector<std::pair<int, int>>& lit) {
    // One byte a pixel, row after row: with a width of 10, pixel (1, 1) is at index 11. The points
    // given must lie inside the picture.
    Picture picture{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width * height), 0)};
    for (const auto& [x, y] : lit) picture.lit[static_cast<std::size_t>(y * width + x)] = 1;
    return picture;
}

TEST(SimPictures, PbmPacksRowsLeftmostPixelHighest) {
    // Ten pixels need two bytes a row. Pixel 0 is the top bit of the first byte, 80, and pixel 9
    // the second bit of the next, 40. In the second row pixel 1 gives 40 and the other byte stays
    // 00.
    const std::string pbm = pbmFile(pictureWithPixelsAt(10, 2, {{0, 0}, {9, 0}, {1, 1}}));
    // The length is given because the data ends in a zero byte: eight bytes of header and four of
    // pixels.
    EXPECT_EQ(pbm, std::string("P4\n10 2\n\x80\x40\x40\x00", 12));
}

std::uint32_t bigEndianAt(const std::string& data, std::size_t at) {
    std::uint32_t value = 0;
    // Without the cast a byte of 80 or more could be negative as a char and overwrite the higher
    // bits. The bytes 00 00 03 c0 give 3 * 256 + 192 = 960.
    for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(data[at + i]);
    return value;
}

// The shown picture's rows, each a filter byte and then the packed pixels.
std::string pngRows(const std::string& png) {
    // For a shown picture of 960 by 720 this is 720 rows of 1 + 120 bytes, 87120 in all.
    std::string rows(static_cast<std::size_t>(shownHeight) * (1 + shownWidth / 8), '\0');
    // The chunks begin after the eight-byte signature.
    std::size_t at = 8;
    std::string compressed;
    while (at < png.size()) {
        const std::uint32_t length = bigEndianAt(png, at);
        // The packed data may be spread over several IDAT chunks that form one zlib stream, so
        // they are joined before unpacking.
        if (png.substr(at + 4, 4) == "IDAT") compressed += png.substr(at + 8, length);
        // The length counts the data alone; the length field, the type and the checksum add four
        // bytes each.
        at += 12 + length;
    }
    // Goes in as the room available and comes back as the bytes written, so the check below also
    // catches a picture that is too short.
    uLongf size = static_cast<uLongf>(rows.size());
    EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(rows.data()), &size,
                         reinterpret_cast<const Bytef*>(compressed.data()), static_cast<uLong>(compressed.size())),
              Z_OK);
    EXPECT_EQ(size, rows.size());
    return rows;
}

bool shownLit(const std::string& rows, int x, int y) {
    const auto row = static_cast<std::size_t>(y) * (1 + shownWidth / 8);
    // The 1 skips the row's filter byte, which is not applied, so the pixels read true only for
    // filter type 0. For x = 9 the bit is number 6 of the second pixel byte.
    return (static_cast<unsigned char>(rows[row + 1 + static_cast<std::size_t>(x / 8)]) >> (7 - x % 8) & 1) != 0;
}

TEST(SimPictures, PngShowsEveryScreenAtFourByThreeWithNearestPixels) {
    // 720x348 to 960x720: each source column covers 4/3 shown columns, each row about 2.07 rows.
    const std::string png = pngFile(pictureWithPixelsAt(720, 348, {{0, 0}, {719, 347}, {3, 1}}));
    ASSERT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
    // Eight bytes of signature and four of length come before the first chunk's type; its data
    // starts at 16 with the width.
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    EXPECT_EQ(bigEndianAt(png, 16), 960u);
    EXPECT_EQ(bigEndianAt(png, 20), 720u);
    EXPECT_EQ(png[24], 1);  // one bit a pixel
    EXPECT_EQ(png[25], 0);  // greyscale: 1 is white
    // The closing chunk has no data, so its type and checksum are the last eight bytes.
    EXPECT_EQ(png.substr(png.size() - 8, 4), "IEND");
    const std::string rows = pngRows(png);
    EXPECT_TRUE(shownLit(rows, 0, 0));
    // A shown pixel takes the source pixel at (x * 3 / 4, y * 348 / 720), rounded down. Here 0.75
    // and 0.97 both fall to 0, while x = 2 reaches source column 1 and y = 3 source row 1, which
    // are dark.
    EXPECT_TRUE(shownLit(rows, 1, 2));
    EXPECT_FALSE(shownLit(rows, 2, 0));
    EXPECT_FALSE(shownLit(rows, 0, 3));
    EXPECT_TRUE(shownLit(rows, 4, 3));  // source (3, 1)
    // 719.25 and 347.5 round down to the last source pixel; x = 957 gives column 717, which is
    // dark.
    EXPECT_TRUE(shownLit(rows, 959, 719));
    EXPECT_FALSE(shownLit(rows, 957, 719));
}

TEST(SimPictures, TextModeIsDrawnWithTheNineByFourteenGlyphs) {
    DisplaySurface text;
    for (auto& row : text.textCells) row.fill(' ');
    const Picture blank = displayPicture(text, CellFont::cells9x14);
    EXPECT_EQ(blank.width, 720);
    EXPECT_EQ(blank.height, 350);
    EXPECT_EQ(std::count(blank.lit.begin(), blank.lit.end(), 1), 0);
    // The last of 25 rows of 80 cells; its pixels start at x = 711 and y = 336, so a wrong cell
    // size or offset would show.
    text.textCells[24][79] = 'K';
    const Picture written = displayPicture(text, CellFont::cells9x14);
    long litInLastCell = 0;
    for (int y = 24 * 14; y < 350; ++y) {
        for (int x = 79 * 9; x < 720; ++x) litInLastCell += written.lit[static_cast<std::size_t>(y * 720 + x)];
    }
    EXPECT_GT(litInLastCell, 0);
    // Equal counts mean that nothing is lit outside the last cell, and the check above rules out
    // an empty glyph.
    EXPECT_EQ(std::count(written.lit.begin(), written.lit.end(), 1), litInLastCell);
}

}  // namespace
}  // namespace korval
