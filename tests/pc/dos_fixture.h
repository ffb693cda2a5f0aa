// A virtual PC whose drive C: (and, when asked, D:) is a temporary host
// directory, for the DOS tests of this folder.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/drives.h"
#include "support/drive_dir.h"
#include "support/fake_pc.h"

namespace dostest {

class DosTest : public ::testing::Test {
protected:
    void SetUp() override { start(); }

    // Maps C: (and D: when given) and starts the machine on C:\.
    void start(const std::string& label = "", bool with_d = false) {
        pc_.reset();
        drives_ = std::make_unique<host::Drives>();
        std::string error;
        ASSERT_EQ(drives_->map('C', c_.path(), &error, label), 0) << error;
        if (with_d) {
            ASSERT_EQ(drives_->map('D', d_.path(), &error), 0) << error;
        }
        test::FakePcOptions options;
        options.dos = &drives_->dos();
        pc_ = std::make_unique<test::FakePc>(options);
    }

    pc::Dos& dos() { return drives_->dos(); }

    test::DriveDir c_;
    test::DriveDir d_;
    std::unique_ptr<host::Drives> drives_;
    std::unique_ptr<test::FakePc> pc_;
};

}  // namespace dostest
