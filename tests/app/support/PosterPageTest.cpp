/*
 * Supplies one fixed invitation record and lists the texts of the QR codes in a picture; a code
 * without text gives an empty entry, a failed detection an empty list.
 */
#include "tests/app/support/PosterPageTest.hpp"

#include "platform/graphics/QRCodeDetector.hpp"
#include "platform/ui/core/UIImage.hpp"

const InviterModel& PosterPageTest::invitation()
{
    static const InviterModel model{.inviteAddress = "https://pay.example.test/r/AB12CD", .inviteCode = "AB12CD"};
    return model;
}

std::vector<std::string> PosterPageTest::decoded(const UIImage& picture)
{
    std::vector<std::string> texts;
    for (const auto& feature : graphics::detectQRCodes(picture).value_or(std::vector<QRCodeFeature>{})) {
        texts.push_back(feature.messageString.value_or(""));
    }
    return texts;
}
