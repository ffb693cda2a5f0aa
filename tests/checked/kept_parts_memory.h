// The kept parts of protocol/kept_parts.h held in memory for these tests.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "protocol/kept_parts.h"

namespace keptmemory {

// By copy: the target's path, the source's size, time and date.
extern std::map<std::string, std::vector<uint8_t>> parts;
std::string key(const CopyIdentity& copy);

}  // namespace keptmemory
