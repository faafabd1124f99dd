#pragma once

namespace korval {

struct Program;

// After a game whose time ran out: marks the sought town, announces the end, waits for a key.
void showTimeUp(Program& program);

}  // namespace korval
