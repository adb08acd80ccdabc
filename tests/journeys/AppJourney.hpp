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

    // Ends the app and its peer, as quitting does, and launches both again on the same data
    // folder, as the next run on the machine would; the pictures of the new run go to
    // launch-<n>/ in the journey's folder. `betweenRuns` changes the machine while neither runs.
    void relaunch(const std::function<void()>& betweenRuns = nullptr);

    std::unique_ptr<DevServer> server;
    std::unique_ptr<JourneyRunner> journey;

private:
    void launch(const std::filesystem::path& pictures);
    void end();

    int launches_ = 0;
};
