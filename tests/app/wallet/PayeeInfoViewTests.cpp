// The payee card of the transfer confirmation: its texts, its photo and what assigning nothing
// keeps.
#include "app/tools/Color.hpp"
#include "app/wallet/PayeeInfoView.hpp"
#include "platform/ui/controllers/UIViewController.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/web/RemoteImageLoader.hpp"
#include "tests/app/support/ScreenTest.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Each test places one card on the root screen, assigns it a payee and then looks up the labels by
// their full text. Loader requests are intercepted from SetUp on, so the photo can be checked by
// the request recorded for it.
class PayeeInfoViewTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        RemoteImageLoader::shared().interceptRequestsForTesting(true);
    }
    // A card 327 x 74 on the root screen, as the confirmation places it.
    std::shared_ptr<PayeeInfoView> placeCard()
    {
        auto card = make<PayeeInfoView>(CGRect{24, 100, 327, 74});
        root->view()->addSubview(card);
        drain();
        return card;
    }
    static TransferModel payee(const std::string& nickname, std::int64_t userId, const std::string& email = "",
                               const std::string& photo = "")
    {
        // Designated initialisers have to follow the order in which TransferModel declares its
        // fields; a field not named here keeps its default.
        return TransferModel{.email = email, .nickname = nickname, .profilePhoto = photo, .userId = userId};
    }
    static std::shared_ptr<UIImageView> photo(const std::shared_ptr<PayeeInfoView>& card)
    {
        return find<UIImageView>(card);
    }
};

TEST_F(PayeeInfoViewTest, ThePayeeReadsNicknameIdAndEmailBesideThePhoto)
{
    auto card = placeCard();
    EXPECT_EQ(photo(card)->frame(), (CGRect{24, 16, 42, 42}));
    EXPECT_EQ(photo(card)->backgroundColor(), Color::background());

    card->setTransfer(payee("Bob", 7, "bob@example.com", "https://img.example/bob.png"));
    drain();
    const auto title = findLabel(card, "Bob(7)");
    const auto email = findLabel(card, "bob@example.com");
    ASSERT_TRUE(title && email);
    // The texts take the width left between photo and right inset: 24 + 42 + 20 = 86 on the left,
    // and 327 - 86 - 24 = 217 wide. The email ends at 40 + 18 = 58, level with the photo's lower
    // edge at 16 + 42.
    EXPECT_EQ(title->frame(), (CGRect{86, 16, 217, 18}));
    EXPECT_EQ(email->frame(), (CGRect{86, 40, 217, 18}));
    const auto& requests = RemoteImageLoader::shared().requests();
    // An assertion rather than an expectation, because the lines below index the first request.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].imageView.lock(), photo(card));
    EXPECT_EQ(requests[0].url->absoluteString(), "https://img.example/bob.png");
}

TEST_F(PayeeInfoViewTest, AnEmptyNicknameShowsTheIdAloneAndNothingKeepsThePayee)
{
    auto card = placeCard();
    card->setTransfer(payee("", 1024));
    // Both assignments come before the single drain, so the label found afterwards is the outcome
    // of the pair: assigning nothing must not clear the earlier payee.
    card->setTransfer(std::nullopt);
    drain();
    EXPECT_NE(findLabel(card, "(1024)"), nullptr);
}

TEST_F(PayeeInfoViewTest, ALongNicknameStaysOnOneLineCutAtTheRightInset)
{
    auto card = placeCard();
    const std::string nickname(80, 'W');
    std::string email(60, 'x');
    email += "@example.com"; // appended: g++ 12 warns falsely on a temporary string's +
    card->setTransfer(payee(nickname, 1024, email));
    drain();
    const auto title = findLabel(card, nickname + "(1024)");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->numberOfLines(), 1);
    EXPECT_EQ(title->lineBreakMode(), NSLineBreakMode::byTruncatingTail);
    // Eighty wide letters need far more than 217 points, so this fails if the label grows with its
    // text instead of ending at 86 + 217 = 303.
    EXPECT_EQ(title->frame().maxX(), 327 - 24);
}

} // namespace
