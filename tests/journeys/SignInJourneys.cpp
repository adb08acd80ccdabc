// Signing in as a person does, with the local server's demo account: from the welcome page to
// the tab bar and through every tab; a wrong password first, with the server's message and a
// form that still works; still signed in at two later launches on the same data folder, and at
// one on a folder that can no longer be written.
#include "app/account/UserManager.hpp"
#include "app/launcher/LocalServer.hpp"
#include "app/wallet/AssetsManager.hpp"
#include "devserver/service/Sandbox.hpp"
#include "platform/foundation/FileStore.hpp"
#include "tests/journeys/AppJourney.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

class SignInJourney : public AppJourney {
protected:
    // From the welcome page to the tab bar, with the demo account.
    void signInAsTheDemoAccount()
    {
        ASSERT_TRUE(journey->tap("Get Started"));
        ASSERT_TRUE(journey->type(localServerDemoEmail(), "Email address"));
        ASSERT_TRUE(journey->type(localServerDemoPassword(), "Password"));
        ASSERT_TRUE(journey->tap("Done")); // the keyboard's bar covers the button
        ASSERT_TRUE(journey->tap("Sign In"));
    }
};

TEST_F(SignInJourney, SignInAndVisitEveryTab)
{
    ASSERT_NO_FATAL_FAILURE(signInAsTheDemoAccount());
    for (const char* tab : {"Wallet", "Invite", "Me", "Card"}) {
        ASSERT_TRUE(journey->tap(tab));
    }
}

// At launch the app refreshes its token and, side by side, asks for the assets, the rates and
// the cards with the old one: the peer must not sign it out for that. Read from the app's own
// state.
TEST_F(SignInJourney, StillSignedInAtTwoLaterLaunches)
{
    ASSERT_NO_FATAL_FAILURE(signInAsTheDemoAccount());
    ASSERT_TRUE(UserManager::isLogin()) << journey->describe();
    for (int launch = 2; launch <= 3; ++launch) {
        SCOPED_TRACE("launch " + std::to_string(launch));
        ASSERT_NO_FATAL_FAILURE(relaunch());
        EXPECT_TRUE(UserManager::isLogin()) << "signed out in silence; " << journey->describe();
        const auto& user = UserManager::manager().user();
        EXPECT_EQ(user ? user->email : std::string("no user"), localServerDemoEmail());
        ASSERT_TRUE(journey->tap("Wallet")) << "the tabs still answer";
    }
}

// Signed in, then the data folder can no longer be written: the next launch is still signed in
// and shows what the folder holds (the embedded peer reads its store read-only), and what would
// change something is refused with the peer's message, not lost in silence. The folder is made
// read-only with chmod, which stops no one running as root (as the tests do): where the probe
// still writes there, the test says so through setFolderWriteProblemForTesting.
TEST_F(SignInJourney, AReadOnlyDataFolderKeepsTheSignedInAppAndRefusesChanges)
{
    ASSERT_NO_FATAL_FAILURE(signInAsTheDemoAccount());
    ASSERT_TRUE(UserManager::isLogin()) << journey->describe();

    namespace fs = std::filesystem;
    const fs::path folder = appDataFolder();
    // Folders readable and enterable, files readable; with `writable`, both writable too.
    const auto setWritable = [folder](bool writable) {
        const auto write = writable ? fs::perms::owner_write : fs::perms::none;
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            fs::permissions(entry.path(), fs::perms::owner_read | write |
                                              (entry.is_directory() ? fs::perms::owner_exec : fs::perms::none));
        }
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | write);
    };
    struct Restore {
        std::function<void()> run;
        ~Restore() { run(); }
    } restore{[&] {
        setFolderWriteProblemForTesting(std::nullopt);
        setWritable(true);
    }};
    ASSERT_NO_FATAL_FAILURE(relaunch([&] {
        setWritable(false);
        if (!folderWriteProblem(folder)) {
            setFolderWriteProblemForTesting("Permission denied");
        }
    }));

    EXPECT_TRUE(UserManager::isLogin()) << "signed out by an empty store; " << journey->describe();
    EXPECT_EQ(AssetsManager::manager().assets.size(), 3u) << "the peer read the demo account's wallet";
    EXPECT_TRUE(journey->saw(devserver::Sandbox::kReadOnlyMessage)) << "the launch's token refresh is refused";
    ASSERT_TRUE(journey->tap("Wallet")) << "the tabs still answer";
}

TEST_F(SignInJourney, WrongPasswordShowsTheServersMessageAndTheFormStillWorks)
{
    ASSERT_TRUE(journey->tap("Get Started"));
    ASSERT_TRUE(journey->type(localServerDemoEmail(), "Email address"));
    ASSERT_TRUE(journey->type("not-the-password", "Password"));
    ASSERT_TRUE(journey->tap("Done"));
    ASSERT_TRUE(journey->tap("Sign In"));
    EXPECT_TRUE(journey->saw("Incorrect account or password")) << journey->describe();
    EXPECT_TRUE(journey->shows("Welcome back")) << "still on the sign-in page";

    ASSERT_TRUE(journey->clear("Password"));
    ASSERT_TRUE(journey->type(localServerDemoPassword(), "Password"));
    ASSERT_TRUE(journey->tap("Done"));
    ASSERT_TRUE(journey->tap("Sign In"));
    EXPECT_TRUE(journey->shows("Wallet")) << journey->describe();
}

} // namespace
