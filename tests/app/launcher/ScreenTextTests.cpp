// What vorlix prints of the screen and what a journey's failure message says it shows: a secure
// entry (the sign-in form's password, the PIN sheet's PIN) as the dots the screen draws, never
// as typed; a password whose eye is opened as the screen then shows it; nothing of a page under
// the browser's failure cover.
#include "app/card/security/PINSheet.hpp"
#include "app/extensions/CommonTextFields.hpp"
#include "app/launcher/ScreenText.hpp"
#include "app/resources/R.hpp"
#include "app/shell/web/WebViewController.hpp"
#include "app/tools/CocoaTextField.hpp"
#include "app/tools/PageLoadView.hpp"
#include "journey/JourneyRunner.hpp"
#include "platform/ui/controllers/UINavigationController.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/input/UITextField.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "platform/web/WKWebView.hpp"
#include "tests/app/support/RealPages.hpp"
#include "tests/app/support/ScreenTest.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

const std::string kPassword = "Secret#2024";
const std::string kPIN = "246810";

std::string dots(std::size_t count)
{
    std::string shown;
    for (std::size_t i = 0; i < count; ++i) {
        shown += "\u2022";
    }
    return shown;
}

class ScreenTextTest : public ScreenTest {
protected:
    // The printout and the journey's message list `shown` for the field holding `typed`, as the
    // field draws it, and name `typed` nowhere unless it is what shows.
    void expectPrinted(const UITextField& field, const std::string& typed, const std::string& shown)
    {
        window->layoutIfNeeded();
        EXPECT_EQ(field.displayLabel()->text(), shown) << "what the screen draws";
        const auto printout = visibleTexts(*window);
        EXPECT_NE(std::find(printout.begin(), printout.end(), shown), printout.end()) << "the printout";
        const std::string message = JourneyRunner(home() / "journey", journey_probes::mainQueue()).describe();
        EXPECT_NE(message.find(shown), std::string::npos) << message;
        if (typed == shown) {
            return;
        }
        for (const auto& text : printout) {
            EXPECT_EQ(text.find(typed), std::string::npos) << "the printout: " << text;
        }
        EXPECT_EQ(message.find(typed), std::string::npos) << message;
    }
};

TEST_F(ScreenTextTest, APasswordAndAPINArePrintedAsTheDotsTheScreenShows)
{
    auto password = Common::passwordTextField();
    password->setPlaceholder("Password");
    password->setFrame({16, 120, 343, 56});
    root->view()->addSubview(password);
    ASSERT_TRUE(password->typeForTesting(kPassword));
    expectPrinted(*password, kPassword, dots(kPassword.size()));

    const auto eye = find<UIButton>(password->rightView());
    ASSERT_TRUE(eye);
    synthetic_touches::tap(eye);
    expectPrinted(*password, kPassword, kPassword); // opened: the person sees it
    synthetic_touches::tap(eye);
    expectPrinted(*password, kPassword, dots(kPassword.size()));

    CardModel card;
    card.cardId = 12;
    auto sheet = make<PINSheet>(card);
    sheet->showPopup(BasePopupView::Style::actionSheet);
    drain();
    const auto pin = find<UITextField>(sheet);
    ASSERT_TRUE(pin);
    ASSERT_TRUE(pin->typeForTesting(kPIN));
    expectPrinted(*pin, kPIN, dots(kPIN.size()));
    expectPrinted(*password, kPassword, dots(kPassword.size()));
}

// A page under the network-error cover, as the browser lays it over its web view: the cover's
// texts are printed and named, never the page's under it (WebKit's text runs over its picture).
TEST_F(ScreenTextTest, APageUnderTheFailureCoverIsNeitherPrintedNorNamed)
{
    RealPages real;
    auto browser = make<WebViewController>(std::string("<h1>Hidden heading</h1><p><a href=\"next.html\">Onwards</a></p>"), "");
    auto stack = make<UINavigationController>(browser);
    window->setRootViewController(stack);
    drain();
    ASSERT_TRUE(waitFor([&] { return pageTexts(*browser->webview()).size() == 2; }));
    window->layoutIfNeeded();
    const auto before = visibleTexts(*window);
    EXPECT_NE(std::find(before.begin(), before.end(), "Hidden heading"), before.end()) << "shown, and printed";

    s_show(*browser->webview(), PageLoadConfig::netError());
    drain();
    window->layoutIfNeeded();
    const auto printout = visibleTexts(*window);
    EXPECT_NE(std::find(printout.begin(), printout.end(), RS::load_Tip_NetError()), printout.end());
    const std::string message = JourneyRunner(home() / "journey", journey_probes::mainQueue()).describe();
    EXPECT_NE(message.find(RS::load_Tip_NetError()), std::string::npos) << message;
    for (const char* text : {"Hidden heading", "Onwards"}) {
        EXPECT_EQ(std::find(printout.begin(), printout.end(), text), printout.end()) << text;
        EXPECT_EQ(message.find(text), std::string::npos) << message;
    }
}

} // namespace
