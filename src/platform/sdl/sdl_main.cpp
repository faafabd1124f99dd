#include "app/run_program.h"

// Placeholder until the desktop platform lands.
int main() { return 0; }
