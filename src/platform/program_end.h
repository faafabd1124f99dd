#pragma once
// The program's end, from wherever it is decided: the main menu's "9", the start-up without a
// graphics mode, a machine told to quit, a failure that nothing trapped. The program that runs
// carries its end out at once, where it is decided (the tones sounded out, the machine told), so
// that every machine ends alike. What comes after differs: where the build has C++ exceptions, a
// ProgramEnd then unwinds to the program's entry, which returns the status; a build without them
// (the browser's, where emscripten's exceptions under Asyncify double the module) never comes
// back from the end, as its machine starts the program afresh and leaves the old stack behind.

namespace korval {

// Unwinds to the program's entry, once the end has been carried out.
struct ProgramEnd {
    int status = 0;
};

// Ends the program with `status`: the program that runs carries the end out, and then the
// ProgramEnd unwinds. An end that comes while the end is carried out (a machine told to quit
// while the tones sound out) only unwinds, to what waits there. A screen or a PC tried on its own,
// with no program running, ends by the ProgramEnd alone.
[[noreturn]] void endProgram(int status);

// What carries out the end of the program that runs; the program's entry makes one for as long as
// the program runs.
class ProgramEnding {
public:
    ProgramEnding();
    virtual ~ProgramEnding();
    ProgramEnding(const ProgramEnding&) = delete;
    ProgramEnding& operator=(const ProgramEnding&) = delete;

    // Whether a program runs, whose end is carried out where it is decided.
    static bool running();

protected:
    // Carries the end out; on a machine that starts the program afresh it never comes back.
    virtual void carryOut(int status) = 0;

private:
    friend void endProgram(int status);

    ProgramEnding* outer_;
    bool carryingOut_ = false;
};

}  // namespace korval
