#pragma once
// A program's command line read as its main reads it, into options of the test's own.

#include <string>
#include <vector>

#include "machines/command_line.h"

namespace korval {

// The options a command line gives, and what the reading came to.
template <typename Options>
struct CommandLineRead {
    Options options;
    CommandLineReading reading;
};

// Reads the arguments with the command line that `commandLineOf` makes over the options.
template <typename Options>
CommandLineRead<Options> readCommandLine(CommandLine (*commandLineOf)(Options&),
                                         const std::vector<std::string>& arguments) {
    CommandLineRead<Options> read;
    read.reading = commandLineOf(read.options).read(arguments);
    return read;
}

}  // namespace korval
