#pragma once

namespace korval {

struct Program;

// The title screen in the map's world window: the title box with "KORVAL", the credit box with
// the maker's credit.
void showTitleScreen(Program& program);

// Loads the border and then the towns under the title screen's loading messages; the loading
// draws the outline and the town points as it reads them.
void loadTablesUnderTitle(Program& program);

}  // namespace korval
