/*
 * Runs the whole app inside the test process against a local server peer that the fixture starts
 * itself. SetUp settles the data folder, device and resources; launch then starts the peer, points
 * the app at it through environment variables and brings the app up under a new JourneyRunner, and
 * end takes that down again. A relaunch is end, restart and launch within one test, with
 * `launches_` numbering the picture folders and `port_` carrying the peer's address from run to
 * run.
 */
#include "tests/journeys/AppJourney.hpp"

#include "app/shell/AppDelegate.hpp"
#include "app/launcher/LocalServer.hpp"
#include "devserver/DevServer.hpp"
#include "devserver/service/CardMasking.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/DeviceProfile.hpp"
#include "platform/foundation/ProcessState.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/net/NetworkReachabilityManager.hpp"
#include "platform/ui/core/UIApplication.hpp"
#include "tests/support/RealTimeBound.hpp"

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <filesystem>

void AppJourney::SetUp()
{
    PlatformTest::SetUp();
    if (const auto folder = dataFolder(); !folder.empty()) {
        std::filesystem::create_directories(folder);
        ::setenv("VORLIX_HOME", folder.c_str(), 1);
        resetProcessState(); // everything is made anew from that folder
    }
    DeviceProfile::set(DeviceProfile::notchedPhone());
    setBundle(make<Bundle>(std::filesystem::path(VORLIX_SOURCE_DIR) / "app" / "Resources"));
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    launch(std::filesystem::current_path() / "journeys" / info->name());
}

void AppJourney::launch(const std::filesystem::path& pictures, bool serverUp)
{
    ++launches_;
    if (serverUp) {
        ASSERT_TRUE(bringServerUp()) << "the local server peer did not start";
    }
    // Built after the start, which puts the port really opened into `port_`. With the server down
    // it is still the last run's port, where nothing answers until bringServerUp().
    const std::string address = "http://127.0.0.1:" + std::to_string(port_);
    ::setenv("VORLIX_API_URL", address.c_str(), 1);
    ::setenv("VORLIX_WEB_URL", address.c_str(), 1);
    NetworkReachabilityManager::setFixedStatus(NetworkReachabilityStatus::reachableEthernetOrWiFi);

    // The first run's folder holds the launch-<n> folders of later runs, so clearing it also
    // removes those left by an earlier execution.
    std::filesystem::remove_all(pictures);
    journey = std::make_unique<JourneyRunner>(pictures, journey_probes::app());
    journey->setFastPictures(true);
    // A step of a loaded machine may take far longer than the runner's own 30 s to become idle.
    journey->setIdleLimit(kRealTimeBound);

    AppDelegate::setCurrent(make<AppDelegate>());
    UIApplication::shared().launch();
    UIApplication::shared().becomeActive();
    ASSERT_TRUE(journey->waitUntilIdle());
    ASSERT_TRUE(journey->snapshot("start"));
}

bool AppJourney::bringServerUp()
{
    // Port 0 asks for any free port, a kept number for that same port again. When the start fails
    // `port_` stays as it was, so a later call tries the same one.
    server = startLocalServer(port_, opensPeerPort() ? LocalServerPort::whole : LocalServerPort::pagesOnly);
    if (server) {
        port_ = server->port();
    }
    return server != nullptr;
}

void AppJourney::end()
{
    // Runner and peer are each checked, as launch can stop before the runner exists and a run
    // begun with the server down may never have had a peer.
    if (journey) {
        journey->waitUntilIdle(); // answers in flight land before the process state goes
    }
    journey.reset();
    if (server) {
        stopLocalServer(*server);
    }
    server.reset();
    ::unsetenv("VORLIX_API_URL");
    ::unsetenv("VORLIX_WEB_URL");
    NetworkReachabilityManager::setFixedStatus(std::nullopt);
}

std::filesystem::path AppJourney::nextPictures() const
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // `launches_` still counts only the runs so far: it is 1 after SetUp, so the first relaunch
    // writes to launch-2.
    return std::filesystem::current_path() / "journeys" / info->name() / ("launch-" + std::to_string(launches_ + 1));
}

void AppJourney::relaunch(const std::function<void()>& betweenRuns)
{
    const auto pictures = nextPictures();
    end();
    if (betweenRuns) {
        betweenRuns();
    }
    restart();
    port_ = 0; // any free port
    launch(pictures);
}

void AppJourney::relaunchWithTheServerDown(const std::function<void()>& betweenRuns)
{
    const auto pictures = nextPictures();
    end();
    if (betweenRuns) {
        betweenRuns();
    }
    restart();
    // `port_` is not reset here, unlike in relaunch, so the app gets the address at which
    // bringServerUp() will open the peer.
    launch(pictures, false);
}

void AppJourney::TearDown()
{
    end();
    PlatformTest::TearDown();
}

std::string AppJourney::cardsAsListed(const std::string& email) const
{
    auto cards = nlohmann::json::parse(server->sandbox().cards(email));
    // By reference, since hideCardData changes each card in place and the dump below must carry
    // the result.
    for (auto& card : cards) {
        devserver::hideCardData(card);
    }
    return cards.dump();
}
