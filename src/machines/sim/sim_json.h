#pragma once
// The few pieces of JSON the simulator writes.

#include <string>
#include <string_view>

namespace korval {

// A JSON string literal, quotes included; every byte outside printable ASCII written as \u00XX,
// so any text (character 0 included) gives valid JSON.
std::string jsonString(std::string_view text);

// A number in the shortest fixed notation that reads back as the same double.
std::string jsonNumber(double value);

}  // namespace korval
