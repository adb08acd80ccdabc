// The data folder every PlatformTest makes goes at the test's end, also what a death test's
// child made there: the child ends without a TearDown of its own.
#include "tests/support/PlatformTest.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// The fixture's steps, called by the test itself so that it can look after TearDown.
class FolderProbe : public PlatformTest {
public:
    using PlatformTest::home;
    using PlatformTest::SetUp;
    using PlatformTest::TearDown;
    void TestBody() override {}
};

TEST(TestFolder, WhatADeathTestsChildLeavesGoesWithTheTestsFolder)
{
    const std::string style = GTEST_FLAG_GET(death_test_style);
    // A new process that runs this test again from its start, as it does for death tests in
    // the tests that need it (the one style that runs SetUp in the child).
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    FolderProbe probe;
    probe.SetUp();
    const auto folder = probe.home().parent_path();
    EXPECT_EXIT(
        {
            std::ofstream(probe.home() / "left-by-the-child") << "as a crash leaves it";
            std::_Exit(3);
        },
        ::testing::ExitedWithCode(3), "");
    GTEST_FLAG_SET(death_test_style, style);

    bool found = false;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        found = found || entry.path().filename() == "left-by-the-child";
    }
    EXPECT_TRUE(found) << "the child's data folder lies inside this test's folder";
    EXPECT_FALSE(std::filesystem::exists(probe.home() / "left-by-the-child")) << "and not in its data folder";
    probe.TearDown();
    EXPECT_FALSE(std::filesystem::exists(folder));
}

} // namespace
