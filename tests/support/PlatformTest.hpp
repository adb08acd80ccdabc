#pragma once
// The fixture every platform, library and app test starts from: its own empty data folder
// (VORLIX_HOME), a virtual clock, an empty main bundle, and the process-wide objects forgotten
// so that they are created anew from this test's folder and device profile.
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/ProcessState.hpp"

#include <filesystem>
#include <memory>
#include <gtest/gtest.h>

class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // This test's data folder.
    const std::filesystem::path& home() const { return home_; }
    // The main bundle of this test (empty until the test sets information entries).
    const std::shared_ptr<Bundle>& bundle() const { return bundle_; }
    // Makes another bundle the main bundle of this test (a restart keeps it).
    void setBundle(std::shared_ptr<Bundle> bundle);

    // A restart of the process on the same device: process-wide objects are forgotten and
    // created anew from the files, while the data folder, the main bundle and the device
    // profile stay.
    void restart();

private:
    std::filesystem::path home_;
    std::shared_ptr<Bundle> bundle_;
};
