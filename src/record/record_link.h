#pragma once
// A game on record as a link: the text of a page's address after "#", short enough for a whole
// game to go in a message. It holds the record without its checks but the end's: the header, every
// input (its moment as the ticks and microseconds since the input before, identical inputs at one
// moment counted once) and the end, in bytes as base64url. A link is read back into a record's text
// and that text read as any record is, so that a link holds no more than a record file can.

#include <string>
#include <string_view>

#include "record/game_record.h"

namespace korval {

// A link starts with this, the version of its coding in it.
inline constexpr std::string_view recordLinkMark = "k1.";

std::string recordLink(const GameRecord& record);
// The record a link holds, made for this map data (`mapHash`); the fault's line is the line of the
// record's text the link comes to, 0 when the link itself is faulty.
RecordReading readRecordLink(std::string_view link, std::string_view mapHash);

}  // namespace korval
