// Every screen of the sign-up and recovery that asks for an e-mail code, for an address the peer
// holds after ten wrong codes (631 to each new code): the screen says why in the peer's words,
// once per request, and goes to no countdown (the forms push no code page, the code page keeps
// Resend).
#include "app/base/controller/BaseNavigationViewController.hpp"
#include "app/login/ForgetPwdViewController.hpp"
#include "app/login/RegisterViewController.hpp"
#include "app/login/VerificationCodeViewController.hpp"
#include "app/resources/Localized.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "tests/app/login/FormDrivers.hpp"
#include "tests/app/support/AppLanguage.hpp"
#include "tests/app/support/HeldAddress.hpp"
#include "tests/app/support/ScreenTest.hpp"
#include "tests/app/support/ToastTexts.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using namespace form_drivers;

namespace {

constexpr const char* kEmail = "ann@example.com";
constexpr const char* kSend = "/user/vcode/send";

class HeldCodeRequestTest : public ScreenTest {
protected:
    void show(const std::shared_ptr<UIViewController>& screen)
    {
        navigation = make<BaseNavigationViewController>(screen);
        window->setRootViewController(navigation);
        drain();
    }
    void tap(UIViewController& screen, const std::string& title)
    {
        screen.view()->endEditing(true);
        synthetic_touches::tap(findButton(screen.view(), title));
        drain();
    }
    static bool countsDown(UIViewController& screen)
    {
        return find<UILabel>(screen.view(), [](const UILabel& label) {
                   return !label.isHidden() && label.text().value_or("").starts_with("Resend code in ");
               }) != nullptr;
    }

    std::shared_ptr<UINavigationController> navigation;
};

TEST_F(HeldCodeRequestTest, EachScreenTellsThePeersWordsAndStartsNoCountdown)
{
    HeldAddress held(server.sandbox(), kEmail, SendCodeType::email);
    ASSERT_TRUE(held.hold());
    struct Place {
        const char* name;
        std::function<std::shared_ptr<UIViewController>()> make;
        // Readies the shown screen for its code request.
        std::function<void(UIViewController&)> fill;
        const char* button;
    };
    const auto noFill = [](UIViewController&) {};
    const Place places[] = {
        {"sign-up form", [] { return std::shared_ptr<UIViewController>(make<RegisterViewController>()); },
         [](UIViewController& form) {
             field(form, 0)->typeForTesting(kEmail);
             field(form, 1)->typeForTesting("Secret#2024");
             form.view()->endEditing(true);
             synthetic_touches::tap(checkBox(form));
         },
         "Continue"},
        {"forgotten-password form", [] { return std::shared_ptr<UIViewController>(make<ForgetPwdViewController>()); },
         [](UIViewController& form) { field(form, 0)->typeForTesting(kEmail); }, "Continue"},
        {"code page's Resend",
         [] {
             auto page = make<VerificationCodeViewController>();
             page->email = kEmail;
             page->pwd = "Secret#2024";
             return std::shared_ptr<UIViewController>(page);
         },
         noFill, "Resend"},
    };
    for (const auto& place : places) {
        for (const char* language : {"en", "zh-Hans"}) {
            SCOPED_TRACE(std::string(place.name) + ", " + language);
            useAppLanguage("en"); // the screens are found by their English titles
            auto screen = place.make();
            show(screen);
            place.fill(*screen);
            if (countsDown(*screen)) {
                // The page's first countdown ends. (Only then: the peer's clock stands still while
                // the app's moves, and the app's requests must stay within the peer's stamp span.)
                RunLoop::main().advance(Common::kCodeResendSeconds);
                drain();
            }
            ASSERT_FALSE(countsDown(*screen));
            useAppLanguage(language);
            forgetToasts();
            const std::size_t sent = answered(kSend);
            tap(*screen, place.button);
            ASSERT_TRUE(waitForAnswers(kSend, sent + 1));
            drain();
            EXPECT_EQ(toastTexts(), std::vector<std::string>{HeldAddress::words(language)});
            EXPECT_EQ(navigation->topViewController(), screen) << "no code page";
            EXPECT_FALSE(countsDown(*screen));
            RunLoop::main().advance(1);
            drain();
            EXPECT_FALSE(countsDown(*screen));
        }
    }
    useAppLanguage("en");
}

} // namespace
