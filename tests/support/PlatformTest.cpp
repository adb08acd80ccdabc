#include "tests/support/PlatformTest.hpp"

#include "platform/foundation/Clock.hpp"
#include "platform/foundation/ProcessState.hpp"

#include <cstdlib>
#include <string>

void PlatformTest::SetUp()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "vorlix-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    home_ = pattern;
    ::setenv("VORLIX_HOME", home_.c_str(), 1);
    clock_control::useVirtual();
    resetProcessState();
}

void PlatformTest::TearDown()
{
    resetProcessState();
    std::error_code ec;
    std::filesystem::remove_all(home_, ec);
}
