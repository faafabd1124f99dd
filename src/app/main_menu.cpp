#include "app/main_menu.h"

#include "app/program.h"

namespace korval {

// Placeholder until the main menu lands.
void showMainMenu(Program&) { throw ProgramEnd{0}; }

}  // namespace korval
