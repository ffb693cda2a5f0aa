/*
 * Runs a command in a subshell with its streams sent to two scratch files, then reads the files
 * back.
 */
#include "support/shell_command.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace test {

namespace {

std::string slurp(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

ShellResult run_shell(const std::string& command, const std::string& scratch_dir) {
    const std::string out = scratch_dir + "/shell.out", err = scratch_dir + "/shell.err";
    // The parentheses make the redirections cover a whole list such as a; b.
    const std::string line =
        "(" + command + ") >" + shell_quoted(out) + " 2>" + shell_quoted(err) + " </dev/null";
    const int raw = std::system(line.c_str());
    ShellResult result;
    if (raw != -1 && WIFEXITED(raw)) result.status = WEXITSTATUS(raw);
    result.out = slurp(out);
    result.err = slurp(err);
    return result;
}

std::string shell_quoted(const std::string& s) {
    std::string q = "'";
    // No quote can stand inside single quotes, so the string is closed, the quote escaped and the
    // string reopened: a'b becomes 'a'\''b'.
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

}  // namespace test
