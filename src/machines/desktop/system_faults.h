#pragma once
// A fault inside one of the system's libraries (Xlib reads through an allocation of its own that
// failed, where memory runs short under it) ends the process by its signal, as it would without
// this; first one line on standard error names the library, so that the crash is not taken for
// Korval's own. A fault in Korval's own code is left as it is.

namespace korval {

// From here on, for SIGSEGV and SIGBUS; the handling they had before follows the line.
void nameFaultsOfSystemLibraries();

}  // namespace korval
