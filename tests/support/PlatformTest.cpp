#include "tests/support/PlatformTest.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Clock.hpp"
#include "platform/foundation/DeviceProfile.hpp"
#include "platform/foundation/ProcessState.hpp"
#include "platform/foundation/RunLoop.hpp"

#include <cstdlib>
#include <string>

namespace {

// Names the folder of the test under way to the processes it starts. A death test's child
// (GoogleTest's "threadsafe" style runs the test again in a new process, SetUp included) makes
// its own folder inside it: the child ends without a TearDown, and its folder goes with the
// test's when the test ends.
constexpr const char* kTestFolderVariable = "VORLIX_TEST_FOLDER";

// What the variable named when this process started (the folder of the test that started it).
const std::string& enclosingTestFolder()
{
    static const std::string folder = [] {
        const char* value = std::getenv(kTestFolderVariable);
        return std::string(value ? value : "");
    }();
    return folder;
}

// Where a test's folder is made: inside the enclosing test's folder while that one is there,
// else in the temporary folder (TMPDIR).
std::filesystem::path folderParent()
{
    std::error_code ec;
    if (!enclosingTestFolder().empty() && std::filesystem::is_directory(enclosingTestFolder(), ec)) {
        return enclosingTestFolder();
    }
    return std::filesystem::temp_directory_path();
}

} // namespace

void PlatformTest::SetUp()
{
    std::string pattern = (folderParent() / "vorlix-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    ::setenv(kTestFolderVariable, pattern.c_str(), 1);
    // The data folder lies one level down, so that what the test's children make beside it
    // stays out of it.
    home_ = std::filesystem::path(pattern) / "home";
    ASSERT_TRUE(std::filesystem::create_directory(home_));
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
    if (home_.empty()) {
        return; // SetUp made no folder
    }
    std::error_code ec;
    std::filesystem::remove_all(home_.parent_path(), ec);
    if (enclosingTestFolder().empty()) {
        ::unsetenv(kTestFolderVariable);
    } else {
        ::setenv(kTestFolderVariable, enclosingTestFolder().c_str(), 1);
    }
}
