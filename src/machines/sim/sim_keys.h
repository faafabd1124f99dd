#pragma once
// The names by which the simulator's commands type keys.

#include <optional>
#include <string>
#include <string_view>

namespace korval {

// The key as the keyboard delivers it, for a single printable character ("1", "a", "H") or a
// name: esc, enter, space, backspace, tab, up, down, left, right, home, end, pgup, pgdn, ins,
// del, f1 to f10 (names in any case). Nothing for anything else.
std::optional<std::string> keyNamed(std::string_view name);

}  // namespace korval
