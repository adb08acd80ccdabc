#include "tests/support/PlatformTest.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Clock.hpp"
#include "platform/foundation/DeviceProfile.hpp"
#include "platform/foundation/ProcessState.hpp"
#include "platform/foundation/RunLoop.hpp"

#include <cstdlib>
#include <string>

void PlatformTest::SetUp()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "vorlix-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    home_ = pattern;
    ::setenv("VORLIX_HOME", home_.c_str(), 1);
    clock_control::useVirtual();
    RunLoop::main().reset();
    resetProcessState();
    // An empty main bundle: a test that needs information entries sets them.
    bundle_ = make<Bundle>(home_ / "Bundle");
    Bundle::setMain(bundle_);
}

void PlatformTest::setBundle(std::shared_ptr<Bundle> bundle)
{
    bundle_ = std::move(bundle);
    Bundle::setMain(bundle_);
}

void PlatformTest::restart()
{
    DeviceProfile profile = DeviceProfile::current();
    resetProcessState();
    DeviceProfile::set(profile);
    Bundle::setMain(bundle_);
}

void PlatformTest::TearDown()
{
    resetProcessState();
    bundle_.reset();
    std::error_code ec;
    std::filesystem::remove_all(home_, ec);
}
