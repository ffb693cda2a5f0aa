// Which folder of the source tree may include which, as README's layout
// section states it. A rule names the folder of the including file and the
// header it includes; the answer is empty when the edge is allowed and
// otherwise says why not.
#pragma once

#include <string>

namespace house {

// The folder of a file by its path from the top of the repository:
// "frame" for src/frame/x.cpp, "tools/cable" for tools/cable/x.cpp, "" for
// anything else.
std::string folder_of(const std::string& path);

// The folder of a quoted include as the including folder writes it:
// "link" for "link/uart_driver.h", the including folder itself for a bare
// name (the cable's own headers).
std::string included_folder(const std::string& from_folder, const std::string& header);

// Why the file at `path` may not include `header` (quoted, or angled when
// `angled`), or "" when it may.
std::string include_refusal(const std::string& path, const std::string& header, bool angled);

}  // namespace house
