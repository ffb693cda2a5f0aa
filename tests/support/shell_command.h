// Runs a shell command line for tests of the scripts and the install, with
// its standard output and standard error caught apart.
#pragma once

#include <string>

namespace test {

struct ShellResult {
    int status = -1;  // exit status, or -1 when the command did not exit
    std::string out;
    std::string err;
};

// Runs command through /bin/sh with stdin from /dev/null; the output is
// caught in files under scratch_dir, which must exist.
ShellResult run_shell(const std::string& command, const std::string& scratch_dir);
// s in single quotes, for a shell command line.
std::string shell_quoted(const std::string& s);

}  // namespace test
