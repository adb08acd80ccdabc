#pragma once
// The vorlix executable as a user runs it: a child process on a scratch folder of the test's own
// (its working folder, removed after the test), with its data folder in it, and no server
// configured unless the test gives one.
//
//     TEST_F(VorlixJourney, ...) {
//         const auto result = run({"--snapshot", "out.png"});   // in folder_, data in home()
//         const auto picture = UIImage::fromFile(folder_ / "out.png");
//         EXPECT_GT(sampledPixels(*picture, isBlue), 1000);
//     }
#include "tests/support/ChildProcess.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class UIColor;
class UIImage;

class VorlixJourney : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::filesystem::path home() const { return folder_ / "home"; }

    // Starts vorlix in the scratch folder on its data folder (`dataFolder`, else home()), with no
    // server configured unless `environment` says otherwise.
    std::unique_ptr<ChildProcess> start(const std::vector<std::string>& arguments, std::vector<std::string> environment = {},
                                        const std::filesystem::path& dataFolder = {});
    // Runs it to its end (ChildProcess::wait: hung when silent for the one real-time bound);
    // `input` is all its standard input gets.
    ChildProcess::Result run(const std::vector<std::string>& arguments, std::vector<std::string> environment = {},
                             const std::string& input = {});

    // The data folder signed in as the demo account, as an earlier run would leave it: the
    // token in the app's defaults and in the local server's database. The token.
    std::string signIn();

    std::filesystem::path folder_;
};

// How many of the picture's pixels, one in every 8 x 8, are `like` it.
int sampledPixels(const UIImage& picture, const std::function<bool(const UIColor&)>& like);
// Pure enough to be a page's colour, not a blend or the white of a page not drawn.
bool isBlue(const UIColor& color);
bool isRed(const UIColor& color);
