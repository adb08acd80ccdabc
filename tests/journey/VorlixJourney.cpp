/*
 * Gives each journey test a scratch folder and runs the built vorlix in it as a child process.
 * SetUp makes the folder, start launches the program there, and run adds input and waits for the
 * end on top of start. A test that needs an account calls signIn before launching, since the child
 * finds the token and database in its data folder. The pixel helpers then judge the pictures a run
 * leaves.
 */
#include "tests/journey/VorlixJourney.hpp"

#include "app/launcher/LocalServer.hpp"
#include "app/tools/UserDefaultsKeys.hpp"
#include "devserver/DevServer.hpp"
#include "platform/foundation/PrivateFolder.hpp"
#include "platform/foundation/UserDefaults.hpp"
#include "platform/ui/core/UIColor.hpp"
#include "platform/ui/core/UIImage.hpp"

#include <unistd.h>

void VorlixJourney::SetUp()
{
    // On a skip folder_ stays empty, so TearDown, which still runs, removes nothing.
    if (!std::filesystem::exists(builtProgram("vorlix"))) {
        GTEST_SKIP() << "vorlix is not built next to this test";
    }
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Process id and test name keep tests running side by side apart; a leftover under the same
    // name is cleared first.
    folder_ = std::filesystem::temp_directory_path() / ("vorlix-journey-" + std::to_string(::getpid()) + "-" + info->name());
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
}

void VorlixJourney::TearDown()
{
    std::filesystem::remove_all(folder_);
}

std::unique_ptr<ChildProcess> VorlixJourney::start(const std::vector<std::string>& arguments,
                                                   std::vector<std::string> environment,
                                                   const std::filesystem::path& dataFolder)
{
    std::vector<std::string> command{builtProgram("vorlix").string()};
    command.insert(command.end(), arguments.begin(), arguments.end());
    // Added behind the caller's entries, so a test's own VORLIX_API_URL stands ahead of the empty
    // one.
    for (const char* entry : {"VORLIX_API_URL=", "VORLIX_WEB_URL="}) {
        environment.emplace_back(entry);
    }
    environment.push_back("VORLIX_HOME=" + (dataFolder.empty() ? home() : dataFolder).string());
    auto child = std::make_unique<ChildProcess>(command, environment, ChildProcess::Errors::separate, folder_);
    EXPECT_TRUE(child->started());
    return child;
}

ChildProcess::Result VorlixJourney::run(const std::vector<std::string>& arguments, std::vector<std::string> environment,
                                        const std::string& input)
{
    auto child = start(arguments, std::move(environment));
    EXPECT_TRUE(input.empty() || child->writeInput(input));
    auto result = child->wait();
    EXPECT_NE(result.status, -1) << "vorlix did not end by itself\n" << result.err;
    return result;
}

std::string VorlixJourney::signIn()
{
    // The folder as the app's first run on it leaves it: made private, with its mark.
    EXPECT_FALSE(makeFolderPrivate(home()).refusal);
    DevServer::Options options;
    options.databasePath = (home() / "local-server.sqlite").string();
    DevServer server(options);
    seedDemoState(server.sandbox()); // the demo data, as the first run on the folder leaves it
    const std::string token = server.issueToken(localServerDemoEmail());
    // The same token goes into the app's defaults and the server's database; with only one, the
    // next run would not be signed in.
    UserDefaults(home() / "defaults").set(PlistValue(token), defaultsKey(UserDefaultsKeys::token));
    return token;
}

int sampledPixels(const UIImage& picture, const std::function<bool(const UIColor&)>& like)
{
    int count = 0;
    // A 1125 x 2436 picture gives 141 x 305 = 43005 samples, so a bound of 1000 is about 2 % of
    // it.
    for (int y = 0; y < picture.pixelHeight(); y += 8) {
        for (int x = 0; x < picture.pixelWidth(); x += 8) {
            count += like(picture.colorAt(x, y));
        }
    }
    return count;
}

bool isBlue(const UIColor& color)
{
    // White has full blue too, but fails on its red and green.
    return color.blueComponent() > 0.9 && color.redComponent() < 0.1 && color.greenComponent() < 0.1;
}

bool isRed(const UIColor& color)
{
    return color.redComponent() > 0.9 && color.blueComponent() < 0.1 && color.greenComponent() < 0.1;
}
