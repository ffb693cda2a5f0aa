// Serial devices that are not this program's to take: the kernel's console
// and ports another process holds open.
#pragma once

#include <string>
#include <vector>

namespace host {

// The terminal names the kernel writes its console to ("ttyS0"): those of
// SYS/class/tty/console/active and the console= entries of PROC/cmdline.
std::vector<std::string> kernel_console_names(const std::string& sys_root, const std::string& proc_root);

// For each path, whether a process other than this one has it open, as
// PROC/<pid>/fd shows (processes whose descriptors cannot be read count as
// holding nothing).
std::vector<bool> held_by_other_processes(const std::vector<std::string>& paths, const std::string& proc_root);

}  // namespace host
