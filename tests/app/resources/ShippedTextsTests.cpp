// The texts the app ships in its resource bundle.
#include "platform/foundation/Bundle.hpp"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

TEST(ShippedTextsTest, TheEnglishTableHoldsEveryKey)
{
    // Built straight from the source tree, without the fixture, so the test neither sets a main
    // bundle nor chooses a language.
    auto bundle = make<Bundle>(std::filesystem::path(VORLIX_SOURCE_DIR) / "app" / "Resources");
    EXPECT_EQ(bundle->localizedString("Status_Success"), "Success");
    EXPECT_EQ(bundle->localizedString("Btn_IKnow"), "Got it！");
    // The lone double quote after the closing bracket belongs to the text.
    EXPECT_EQ(bundle->localizedString("Kyc_Address"),
              "Upload address information\n\n(Driver's license Utility bill Bank statement)\"");
}
} // namespace
