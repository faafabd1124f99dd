#pragma once
// Keys as the PC's keyboard delivers them: plain keys are their character, extended keys are
// character 0 followed by the key's scan code.

#include <string>

namespace korval {

inline constexpr char escapeCharacter = 27;
inline constexpr char enterCharacter = 13;
inline constexpr char backspaceCharacter = 8;
inline constexpr char tabCharacter = 9;

namespace scanCode {
inline constexpr int f1 = 59;  // F2 to F10 follow: 60 to 68
inline constexpr int f10 = 68;
inline constexpr int home = 71;
inline constexpr int up = 72;
inline constexpr int pageUp = 73;
inline constexpr int left = 75;
inline constexpr int right = 77;
inline constexpr int end = 79;
inline constexpr int down = 80;
inline constexpr int pageDown = 81;
inline constexpr int insert = 82;
inline constexpr int del = 83;
}  // namespace scanCode

inline std::string plainKey(char character) { return std::string(1, character); }
inline std::string extendedKey(int code) { return std::string{'\0', static_cast<char>(code)}; }

}  // namespace korval
