#pragma once
// The programs of this build (korval, korval-sim, korval-soak), each run as a user runs it from a
// shell, its standard streams in files of the test.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/files.h"

namespace korval {

struct ProgramRun {
    int status = -1;  // the exit status; -1 when the program did not exit
    std::string out;
    std::string errors;
};

// Where a program reads and writes, in place of the test's own files: /dev/null, /dev/full, a
// folder; or for its output none (closed), or a pipe whose reader has gone before it starts.
struct Redirection {
    enum class Output { file, closed, readerGone };
    std::string input;
    std::string output;
    Output kind = Output::file;
};

// Runs `program`, which the build puts beside korval-sim (KORVAL_SIM names it), with `arguments`
// as the shell splits them and `input` on its standard input.
inline ProgramRun runBuiltProgram(const std::string& program, const std::string& arguments,
                                  const std::string& input = "", const Redirection& redirection = {}) {
    const char* sim = std::getenv("KORVAL_SIM");
    if (sim == nullptr) ADD_FAILURE() << "KORVAL_SIM is not set";
    if (sim == nullptr) return {};
    const std::string path = (std::filesystem::path(sim).parent_path() / program).string();
    const std::string base = ::testing::TempDir() + "korval_" +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" + program;
    std::ofstream(base + ".in") << input;
    std::ofstream(base + ".out").close();
    const std::string in = redirection.input.empty() ? base + ".in" : redirection.input;
    const std::string out = redirection.output.empty() ? base + ".out" : redirection.output;
    int gone[2] = {-1, -1};
    if (redirection.kind == Redirection::Output::readerGone && pipe(gone) != 0) ADD_FAILURE() << "no pipe";
    if (gone[0] >= 0) close(gone[0]);
    const std::string to = redirection.kind == Redirection::Output::closed ? "&-"
                           : gone[1] >= 0                                  ? "&" + std::to_string(gone[1])
                                                                           : "'" + out + "'";
    const std::string command = "'" + path + "' " + arguments + " <'" + in + "' >" + to + " 2>'" + base + ".err'";
    const int status = std::system(command.c_str());
    if (gone[1] >= 0) close(gone[1]);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(base + ".out"), readFile(base + ".err")};
}

}  // namespace korval
