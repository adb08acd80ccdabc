#pragma once
// The fixture every platform, library and app test starts from: its own empty data folder
// (VORLIX_HOME), a virtual clock, and the process-wide objects forgotten so that they are
// created anew from this test's folder and device profile.
#include "platform/foundation/ProcessState.hpp"

#include <filesystem>
#include <gtest/gtest.h>

class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // This test's data folder.
    const std::filesystem::path& home() const { return home_; }

private:
    std::filesystem::path home_;
};
