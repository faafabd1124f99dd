#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace korval {

struct Program;

// The main menu; returns only when "1" (play) is chosen, ends the program on "9".
void showMainMenu(Program& program);

// Sprinkles stars over the screen while it waits for one of the accepted keys, beeping at every
// other key; returns the accepted key that ended the wait.
std::string waitForChoice(Program& program, std::initializer_list<std::string_view> acceptedKeys);

// The short tone the menus and the instructions give for a key they do not accept.
void refuseKey(Program& program);

}  // namespace korval
