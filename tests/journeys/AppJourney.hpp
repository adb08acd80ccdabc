#pragma once
// The fixture of the app's journeys: the whole app started as the vorlix executable starts it
// (its own local server peer on this test's data folder, the app's resources, the notched phone),
// on the virtual clock, driven by a JourneyRunner whose pictures go to
// journeys/<test name>/ under the working folder (CTest: build/test/tests).
#include "devserver/DevServer.hpp"
#include "tests/support/PlatformTest.hpp"
#include "journey/JourneyRunner.hpp"

#include <filesystem>
#include <functional>
#include <memory>

class AppJourney : public PlatformTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The app's data folder: this test's own unless a journey names one (empty) to share it
    // with a later journey, as a later run of the app on the same machine would.
    virtual std::filesystem::path dataFolder() const { return {}; }
    // Whether the peer's TCP port is opened whole, as `vorlix --peer-port` opens it, for a
    // journey whose other clients (another phone, a stranger) reach the peer there; else it serves
    // only the peer's pages and pictures, as the app's own peer does by default.
    virtual bool opensPeerPort() const { return false; }

    // Ends the app and its peer, as quitting does, and launches both again on the same data
    // folder, as the next run on the machine would; the pictures of the new run go to
    // launch-<n>/ in the journey's folder. `betweenRuns` changes the machine while neither runs.
    void relaunch(const std::function<void()>& betweenRuns = nullptr);
    // The same, but the new run starts while its server is down: the app is pointed at the port
    // the peer had, and the peer comes up there, on the same folder, only at bringServerUp().
    void relaunchWithTheServerDown(const std::function<void()>& betweenRuns = nullptr);
    // The peer of this run starts; false when it cannot.
    bool bringServerUp();

    std::unique_ptr<DevServer> server;
    // The account's cards as the peer's card list carries them (each number masked, the expiry
    // hidden), as JSON text: what the card screens show.
    std::string cardsAsListed(const std::string& email) const;
    std::unique_ptr<JourneyRunner> journey;

private:
    void launch(const std::filesystem::path& pictures, bool serverUp = true);
    void end();
    std::filesystem::path nextPictures() const;

    int launches_ = 0;
    int port_ = 0; // the peer's, kept from run to run
};
