#pragma once
// The town being sought: choosing and naming it, judging the cursor, the find and the help.

namespace korval {

struct Program;

// Draws the next town from the level's pool, far enough from the previous one, names it in the
// prompt frame and announces it.
void chooseTarget(Program& program);
// Whether the cursor is close enough to the sought town to find it.
bool isOnTarget(const Program& program);
// Scores a found town and lets its dot blink; returns early with returnToMenu set on ESC.
void celebrateFind(Program& program);
// Halves the score and lets the sought town's dot blink; returns early with returnToMenu set.
void giveHelp(Program& program);

}  // namespace korval
