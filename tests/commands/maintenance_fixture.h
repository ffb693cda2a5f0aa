// The maintenance commands run on the command screen of a test machine, as
// the dispatcher starts them (command_fixture.h), with the names an
// operator types.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_fixture.h"

namespace maintenancetest {

// The names the command tests share (command_fixture.h).
using namespace commandtest;

// The keys of a typed name followed by Enter.
inline std::vector<uint16_t> name_keys(const std::string& name) {
    std::vector<uint16_t> keys;
    for (char c : name) keys.push_back(test::key(c));
    keys.push_back(pc::kKeyEnter);
    return keys;
}

class MaintenanceTest : public commandtest::CommandTest {
protected:
    // Keys on the tree screen (the root's name on row 2).
    void at_tree(std::vector<uint16_t> keys) { op().when(2, 0, "ROOT", std::move(keys)); }
};

}  // namespace maintenancetest
