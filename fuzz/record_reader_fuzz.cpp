// The reader of games on record on any bytes: it never reads past the text, refuses what is no
// record with a line of it, and what it reads it writes again as a record that reads back the same.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "record/game_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string mapHash = korval::builtInMapHash();
    // A copy of exactly the text's length, so a read past its end meets the sanitizer.
    const std::vector<char> text(data, data + size);
    const korval::RecordReading reading = korval::readRecord(std::string_view(text.data(), text.size()), mapHash);
    if (!reading.record) {
        const std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
        if (reading.fault.what.empty() || reading.fault.line > lines + 1) std::abort();
        return 0;
    }
    const std::string written = korval::recordText(*reading.record);
    const korval::RecordReading again = korval::readRecord(written, mapHash);
    if (!again.record || !(*again.record == *reading.record)) std::abort();
    return 0;
}
