// app-gallery <folder>: pages of the app's own resources, for a person to look at: a dozen texts
// in English and the same in Simplified Chinese (switched in the app, as the language screen
// does), and every image of the catalogue with its name. It shows the bundle next to the
// executable (bin/Resources), then the first screens as the app starts them: the welcome page on
// a phone with a bottom safe area and on a wider one without, the tab bar with the card tab's
// placeholder (first shown, and again after a visit to another tab), the sign-in screen (empty,
// filled, and prefilled with a refusal's toast; empty in Chinese too), the page
// title header with a three-line subtitle in both languages, two card links over the card list
// (the lock confirmation, and the reason sheet after the cancel confirmation), the card faces and
// the card carousel (CardPages.hpp), the card home and the balance panel (CardHomePages.hpp), the
// card detail page's operation rows and the daily-limit tiles (CardDetailPages.hpp), the
// daily-limit and adjust-limit pages and the settings and language screens in both languages, the biometric
// check passing, and the sign-up pages: the form fresh, with both error lines, with its agreement
// popup and with the invitation sheet over a 300-point keyboard, the e-mail code page counting
// down and offering "Resend", and the two password-recovery screens fresh and with their error
// lines. The sign-up form and its agreement popup are drawn in Chinese as well, and so are the
// wallet tab (WalletPages.hpp), the receive-code card and payee card (ReceiveCodePages.hpp),
// the transfer screens (TransferPages.hpp), the exchange with its records (ExchangePages.hpp)
// the card phone page (CardPhonePages.hpp), the free-card records (FreeCardPages.hpp) and the
// free-card activity's pages (FreeCardActivityPages.hpp). It keeps its language choice in a data folder of its own inside the
// output folder.
#include "app/base/controller/BaseNavigationViewController.hpp"
#include "app/account/UserManager.hpp"
#include "app/card/CardsManager.hpp"
#include "app/card/detail/AdjustLimitViewController.hpp"
#include "app/card/detail/DailyLimitViewController.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/extensions/UIViewToast.hpp"
#include "app/login/ForgetPwdViewController.hpp"
#include "app/login/LoginViewController.hpp"
#include "app/login/ResetPwdViewController.hpp"
#include "app/login/RegisterViewController.hpp"
#include "app/login/VerificationCodeViewController.hpp"
#include "app/login/view/TitleView.hpp"
#include "app/profile/language/LanguageViewController.hpp"
#include "app/profile/setting/SettingViewController.hpp"
#include "app/resources/Localized.hpp"
#include "app/resources/R.hpp"
#include "app/shell/BaseTabBarController.hpp"
#include "app/shell/SplashViewController.hpp"
#include "app/tools/CocoaTextField.hpp"
#include "app/shell/router/Router.hpp"
#include "app/tools/Color.hpp"
#include "devserver/DevServer.hpp"
#include "examples/app-gallery/CardHomePages.hpp"
#include "examples/app-gallery/CardDetailPages.hpp"
#include "examples/app-gallery/CardPages.hpp"
#include "examples/app-gallery/ReceiveCodePages.hpp"
#include "examples/app-gallery/CardPhonePages.hpp"
#include "examples/app-gallery/ExchangePages.hpp"
#include "examples/app-gallery/CryptoDepositPages.hpp"
#include "examples/app-gallery/FreeCardPages.hpp"
#include "examples/app-gallery/CryptoWithdrawPages.hpp"
#include "examples/app-gallery/ScannerPages.hpp"
#include "examples/app-gallery/TransferPages.hpp"
#include "examples/app-gallery/InvitePages.hpp"
#include "examples/app-gallery/FreeCardActivityPages.hpp"
#include "examples/app-gallery/WalletDetailPages.hpp"
#include "examples/app-gallery/ProfilePages.hpp"
#include "examples/app-gallery/WalletPages.hpp"
#include "examples/common/GalleryPages.hpp"
#include "platform/device/LAContext.hpp"
#include "platform/foundation/DispatchQueue.hpp"
#include "platform/foundation/Clock.hpp"
#include "platform/foundation/FileStore.hpp"
#include "platform/foundation/DeviceProfile.hpp"
#include "platform/foundation/Json.hpp"
#include "platform/foundation/ProcessState.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/graphics/ImageRenderer.hpp"
#include "platform/ui/controllers/UINavigationController.hpp"
#include "platform/ui/controllers/UITabBar.hpp"
#include "platform/ui/controllers/UITabBarController.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/ui/core/UIView.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "platform/ui/input/KeyboardHost.hpp"
#include "platform/web/ScriptedWebEngine.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr double pageWidth = 375;
constexpr double margin = 16;

// A label of the given width below `y`, its height fitted; returns the y below it.
double addLabel(UIView& page, double y, const std::string& text, const UIFont& font, const UIColor& colour,
                double inset = margin)
{
    auto label = make<UILabel>();
    label->setFont(font);
    label->setTextColor(colour);
    label->setNumberOfLines(0);
    label->setText(text);
    const double width = pageWidth - 2 * inset;
    const CGSize fitted = label->sizeThatFits({width, 10000});
    label->setFrame({inset, y, width, std::ceil(fitted.height)});
    page.addSubview(label);
    return y + std::ceil(fitted.height);
}

// The same dozen texts, read through the accessors in the app's current language.
std::shared_ptr<UIView> textsPage()
{
    auto page = make<UIView>(CGRect{0, 0, pageWidth, 10});
    page->setBackgroundColor(Color::background());
    struct Sample {
        const char* caption;
        std::function<std::string()> text;
    };
    const std::vector<Sample> samples{
        {"Kyc_Title", [] { return RS::kyc_Title(); }},
        {"Login_Subtitle", [] { return RS::login_Subtitle(); }},
        {"Btn_IKnow", [] { return RS::btn_IKnow(); }},
        {"Converted_To(100 USD, 92.50 EUR)", [] { return RS::converted_To("100 USD", "92.50 EUR"); }},
        {"Verify_Subtitle(a@example.com)", [] { return RS::verify_Subtitle("a@example.com"); }},
        {"Free_Limit_Recharge_Subtitle(50 USD, 24)", [] { return RS::free_Limit_Recharge_Subtitle("50 USD", "24"); }},
        {"Alert_Card_Lock_Content", [] { return RS::alert_Card_Lock_Content(); }},
        {"Net_Error", [] { return RS::net_Error(); }},
        {"Splash_Subtitle", [] { return RS::splash_Subtitle(); }},
        {"Kyc_Address", [] { return RS::kyc_Address(); }},
        {"USDT_Deposit_Tips", [] { return RS::usdt_Deposit_Tips(); }},
        {"Free_Rule_Content(72)", [] { return RS::free_Rule_Content("72"); }},
        {"InfoPlist: NSCameraUsageDescription", [] { return R::string::infoPlist::nsCameraUsageDescription(); }},
    };
    double y = 20;
    y = addLabel(*page, y, Localized::manager().currentLanguageName() + " (" + Localized::manager().currentLanguage() + ")",
                 UIFontExt::roboto_bold(20), Color::theme());
    y += 12;
    for (const auto& sample : samples) {
        y = addLabel(*page, y, sample.caption, UIFontExt::roboto(10), Color::subText());
        y = addLabel(*page, y + 2, sample.text(), UIFontExt::roboto_medium(15), Color::text());
        y += 14;
    }
    page->setFrame({0, 0, pageWidth, y + 6});
    return page;
}

// Every image of the catalogue (read by name, as the accessors do) in a grid, at its own size up to the cell, with its name.
std::shared_ptr<UIView> imagesPage()
{
    // The catalogue's names, from the manifest the accessors are generated from.
    std::vector<std::string> names;
    if (auto manifest = Json::parse(readWholeFile(VORLIX_RESOURCE_MANIFEST).data)) {
        if (const Json* list = manifest->find("images"); list && list->asArray()) {
            for (const Json& name : *list->asArray()) {
                names.push_back(name.asString() ? *name.asString() : "");
            }
        }
    }
    constexpr int columns = 5;
    constexpr double cell = (pageWidth - 2 * 8) / columns;
    constexpr double rowHeight = cell + 26;
    const int rows = static_cast<int>((names.size() + columns - 1) / columns);
    auto page = make<UIView>(CGRect{0, 0, pageWidth, 16 + rows * rowHeight});
    page->setBackgroundColor(UIColor::fromRGB(0xF2F2F7));
    for (std::size_t i = 0; i < names.size(); ++i) {
        const double x = 8 + static_cast<double>(i % columns) * cell;
        const double y = 8 + static_cast<double>(i / columns) * rowHeight;
        auto frame = make<UIView>(CGRect{x + 4, y, cell - 8, cell - 8});
        frame->setBackgroundColor(UIColor::white());
        frame->layer()->cornerRadius = 6;
        page->addSubview(frame);
        auto image = R::image::named(names[i]);
        auto view = make<UIImageView>(CGRect{4, 4, cell - 16, cell - 16});
        view->setImage(image);
        const bool fits = image && image->size().width <= cell - 16 && image->size().height <= cell - 16;
        view->contentMode = fits ? UIViewContentMode::center : UIViewContentMode::scaleAspectFit;
        frame->addSubview(view);
        auto name = make<UILabel>(CGRect{x, y + cell - 6, cell, 28});
        name->setFont(UIFont::systemFont(7));
        name->setTextColor(image ? Color::subText() : UIColor::fromRGB(0xDB3E5C));
        name->setTextAlignment(NSTextAlignment::center);
        name->setNumberOfLines(2);
        name->setLineBreakMode(NSLineBreakMode::byCharWrapping);
        name->setText(image ? names[i] : names[i] + " (missing)");
        page->addSubview(name);
    }
    return page;
}

bool writePage(const UIView& page, const fs::path& file)
{
    auto image = graphics::renderView(page, 2);
    if (!image || !graphics::writePNG(*image, file)) {
        std::fprintf(stderr, "could not write %s\n", file.c_str());
        return false;
    }
    std::printf("%s\n", file.c_str());
    return true;
}

// A fresh start on the device (on the virtual clock) in the app language, the root screen in a
// key window, drawn as the user sees it.
// `prepare`, when given, runs on the shown root before the drawing.
bool writeScreen(const DeviceProfile& device, const std::function<std::shared_ptr<UIViewController>()>& makeRoot,
                 const fs::path& file, const std::function<void(UIViewController&)>& prepare = nullptr,
                 const std::string& language = "en")
{
    resetProcessState();
    clock_control::useVirtual();
    DeviceProfile::set(device);
    Localized::manager().setLanguage(language);
    auto window = make<UIWindow>();
    window->setRootViewController(makeRoot());
    window->makeKeyAndVisible();
    RunLoop::main().runUntilIdle();
    if (prepare) {
        prepare(*window->rootViewController());
        RunLoop::main().runUntilIdle();
    }
    auto image = graphics::renderView(*window, 2);
    bool written = image && graphics::writePNG(*image, file);
    std::printf(written ? "%s\n" : "could not write %s\n", file.c_str());
    window->setRootViewController(nullptr);
    return written;
}

// The first button titled `title` in the view's tree, or nullptr.
std::shared_ptr<UIButton> buttonTitled(const std::shared_ptr<UIView>& view, const std::string& title)
{
    if (auto button = std::dynamic_pointer_cast<UIButton>(view); button && button->currentTitle() == title) {
        return button;
    }
    for (const auto& subview : view->subviews()) {
        if (auto found = buttonTitled(subview, title)) {
            return found;
        }
    }
    return nullptr;
}

// The card list at the root of the card tab with one active card; a card link, the biometric
// check passing, then a tap on each of `taps` in turn; the window drawn.
bool writeCardLink(RouterType route, const std::vector<std::string>& taps, const fs::path& file)
{
    resetProcessState();
    DeviceProfile::set(DeviceProfile::notchedPhone());
    Localized::manager().setLanguage("en");
    DispatchQueue::setManualGlobalExecutionForTesting(true);
    LAContext::setBiometryStateForTesting(LABiometryState::available);
    CardModel card;
    card.cardId = 1;
    card.status = "ACTIVE";
    CardsManager::manager().cards = {card};
    auto tabBar = make<BaseTabBarController>();
    auto window = make<UIWindow>();
    window->setRootViewController(tabBar);
    window->makeKeyAndVisible();
    RunLoop::main().runUntilIdle();
    tabBar->changeToCard({card});
    RunLoop::main().runUntilIdle();
    Router::router(routerLink(route) + "?cardId=1");
    RunLoop::main().runUntilIdle();
    DispatchQueue::runPendingGlobalWorkForTesting();
    RunLoop::main().runUntilIdle();
    for (const auto& title : taps) {
        if (auto button = buttonTitled(window, title)) {
            synthetic_touches::tap(button);
        }
        RunLoop::main().runUntilIdle();
    }
    auto image = graphics::renderView(*window, 2);
    bool written = image && graphics::writePNG(*image, file);
    std::printf(written ? "%s\n" : "could not write %s\n", file.c_str());
    window->setRootViewController(nullptr);
    return written;
}

std::shared_ptr<UIViewController> welcome()
{
    return make<BaseNavigationViewController>(make<SplashViewController>());
}

// The sign-in screen on its own stack, its e-mail field prefilled with `email`.
std::function<std::shared_ptr<UIViewController>()> signIn(std::string email)
{
    return [email] {
        UserManager::manager().setLoginEmail(email);
        return make<BaseNavigationViewController>(make<LoginViewController>());
    };
}

// The form fields under `view`, in subview order.
void collectFields(const std::shared_ptr<UIView>& view, std::vector<std::shared_ptr<CocoaTextField>>& fields)
{
    if (auto field = std::dynamic_pointer_cast<CocoaTextField>(view)) {
        fields.push_back(field);
    }
    for (const auto& subview : view->subviews()) {
        collectFields(subview, fields);
    }
}

// The top screen of the shown stack with its password typed in (the e-mail is prefilled).
void typePassword(UIViewController& root)
{
    auto screen = dynamic_cast<UINavigationController&>(root).topViewController();
    std::vector<std::shared_ptr<CocoaTextField>> fields;
    collectFields(screen->view(), fields);
    if (fields.size() == 2) {
        fields[1]->setText("secret-pw");
        fields[1]->sendActions(UIControlEvents::editingChanged);
    }
}

// A white page holding one title header with a three-line subtitle, in the current language.
std::shared_ptr<UIView> titleViewPage()
{
    auto header = make<TitleView>(RS::login_Title(), RS::login_Subtitle() + ". " + RS::network_Tip());
    auto page = make<UIView>(CGRect{0, 0, pageWidth, header->frame().size.height + 2 * 32});
    page->setBackgroundColor(UIColor::white());
    header->setFrame({0, 32, header->frame().size.width, header->frame().size.height});
    page->addSubview(header);
    page->layoutIfNeeded();
    return page;
}

std::shared_ptr<UIViewController> signUpForm()
{
    return make<BaseNavigationViewController>(make<RegisterViewController>());
}

std::shared_ptr<UIViewController> codePage()
{
    auto page = make<VerificationCodeViewController>();
    page->email = "ann@example.com";
    return make<BaseNavigationViewController>(page);
}

// Every view of class T under `root`, depth first.
template <class T>
void collect(const std::shared_ptr<UIView>& root, std::vector<std::shared_ptr<T>>& found)
{
    if (auto typed = std::dynamic_pointer_cast<T>(root)) {
        found.push_back(typed);
    }
    for (const auto& subview : root->subviews()) {
        collect(subview, found);
    }
}

template <class T>
std::vector<std::shared_ptr<T>> findAll(const std::shared_ptr<UIView>& root)
{
    std::vector<std::shared_ptr<T>> found;
    collect(root, found);
    return found;
}

// Taps the first button with that title, or the first one of that size.
void tapButton(UIViewController& screen, const std::string& title, CGSize size = {})
{
    for (const auto& button : findAll<UIButton>(screen.view())) {
        if ((!title.empty() && button->currentTitle() == title) || (title.empty() && button->bounds().size == size)) {
            button->sendActions(UIControlEvents::touchUpInside);
            return;
        }
    }
}

std::shared_ptr<UIViewController> forgottenPassword()
{
    return make<BaseNavigationViewController>(make<ForgetPwdViewController>());
}

std::shared_ptr<UIViewController> newPassword()
{
    auto screen = make<ResetPwdViewController>();
    screen->email = "ann@example.com";
    screen->code = "123456";
    return make<BaseNavigationViewController>(screen);
}

// The screen on top of the shown stack.
UIViewController& top(UIViewController& root)
{
    return *dynamic_cast<UINavigationController&>(root).topViewController();
}

// The e-mail and the password as typed, the keyboard down again.
void typeInForm(UIViewController& form, const std::string& email, const std::string& password)
{
    auto fields = findAll<CocoaTextField>(form.view());
    if (fields.size() == 2) {
        fields[0]->typeForTesting(email);
        fields[1]->typeForTesting(password);
    }
    form.view()->endEditing(true);
}

} // namespace

int main(int argc, char** argv)
{
    const auto start = gallery::startWithScratchHome(argc, argv, "app-gallery");
    if (start.status != 0) {
        return start.status;
    }
    const fs::path& folder = start.folder;
    std::error_code ec;
    // The card tab is drawn before its two loads answer: a local peer holds them, and the app
    // asks nothing of the network (the wallet pages start a peer of their own).
    DevServer peer;
    if (peer.start() < 0) {
        std::fprintf(stderr, "could not start the local peer\n");
        return 1;
    }
    for (const char* path : {"/card/all/list", "/card/all/credit"}) {
        peer.handle("GET", path, [](const ReceivedRequest&) { return Answer::envelope(200, "", "[]").held(); });
    }
    setenv("VORLIX_API_URL", peer.baseURL().c_str(), 1);
    setenv("VORLIX_WEB_URL", peer.baseURL().c_str(), 1);
    // A web page a screen opens is played by the scripted engine.
    ScriptedWebEngine::useForEveryWebView();

    bool written = true;
    for (const char* language : {"en", "zh-Hans"}) {
        Localized::manager().setLanguage(language);
        auto page = textsPage();
        page->layoutIfNeeded();
        written = writePage(*page, folder / (std::string("texts-") + language + ".png")) && written;
        written = writePage(*titleViewPage(), folder / (std::string("title-header-") + language + ".png")) && written;
    }
    written = writePage(*imagesPage(), folder / "images.png") && written;

    auto wide = DeviceProfile::largePhone();
    wide.screenHeight = 736;
    wide.statusBarHeight = 20;
    wide.safeAreaInsets = {20, 0, 0, 0};
    written = writeScreen(DeviceProfile::notchedPhone(), welcome, folder / "welcome-375x812-bottom34.png") && written;
    written = writeScreen(wide, welcome, folder / "welcome-414x736-no-inset.png") && written;
    written = writeScreen(DeviceProfile::notchedPhone(), [] { return make<BaseTabBarController>(); },
                          folder / "tab-bar-card-placeholder.png")
              && written;
    // The same tab after a visit to the wallet tab: its icon as on the first picture.
    written = writeScreen(DeviceProfile::notchedPhone(), [] { return make<BaseTabBarController>(); },
                          folder / "tab-bar-card-after-a-switch.png",
                          [](UIViewController& root) {
                              const auto items = dynamic_cast<UITabBarController&>(root).tabBar()->itemViews();
                              for (std::size_t index : {1u, 0u}) {
                                  synthetic_touches::tap(items.at(index));
                                  RunLoop::main().runUntilIdle();
                              }
                          })
              && written;
    written = writeScreen(DeviceProfile::notchedPhone(), signIn(""), folder / "sign-in-empty.png") && written;
    written = writeScreen(DeviceProfile::notchedPhone(), signIn("ann@example.com"), folder / "sign-in-filled.png",
                          typePassword)
              && written;
    written = writeScreen(DeviceProfile::notchedPhone(), signIn("ann@example.com"), folder / "sign-in-refused.png",
                          [](UIViewController& root) {
                              typePassword(root);
                              auto screen = dynamic_cast<UINavigationController&>(root).topViewController();
                              showToast(screen->view(), "Incorrect account or password");
                          })
              && written;
    written = writeCardLink(RouterType::lock, {}, folder / "card-lock-confirmation.png") && written;
    written = writeCardPages(folder) && written;
    // The limit pages, which nothing in the app opens.
    for (const char* language : {"en", "zh-Hans"}) {
        const std::string suffix = std::string("-") + language + ".png";
        written = writeScreen(DeviceProfile::notchedPhone(),
                              [] { return make<BaseNavigationViewController>(make<DailyLimitViewController>()); },
                              folder / ("daily-limit" + suffix), nullptr, language) && written;
        written = writeScreen(DeviceProfile::notchedPhone(),
                              [] { return make<BaseNavigationViewController>(make<AdjustLimitViewController>()); },
                              folder / ("adjust-limit" + suffix), nullptr, language) && written;
    }
    written = writeCardDetailPages(folder) && written;
    for (const char* language : {"en", "zh-Hans"}) {
        written = writeScreen(DeviceProfile::notchedPhone(),
                              [] { return make<BaseNavigationViewController>(make<SettingViewController>()); },
                              folder / (std::string("settings-") + language + ".png"), nullptr, language) &&
                  written;
        written = writeScreen(DeviceProfile::notchedPhone(),
                              [] { return make<BaseNavigationViewController>(make<LanguageViewController>()); },
                              folder / (std::string("language-") + language + ".png"), nullptr, language) &&
                  written;
    }
    written = writeCardLink(RouterType::cancel, {"Confirm"}, folder / "card-cancel-reasons.png") && written;
    const auto phone = DeviceProfile::notchedPhone();
    written = writeScreen(phone, signUpForm, folder / "signup-form.png") && written;
    written = writeScreen(phone, signUpForm, folder / "signup-form-errors.png", [](UIViewController& root) {
        auto& form = top(root);
        typeInForm(form, "ann@", "short");
        tapButton(form, "", CGSize{18, 18}); // the agreement ticked
        tapButton(form, "Continue"); // the e-mail is refused
        findAll<CocoaTextField>(form.view()).front()->setText("ann@example.com");
        tapButton(form, "Continue"); // then the password
        RunLoop::main().advance(1);
    }) && written;
    const auto agreementPopup = [](UIViewController& root) {
        auto& form = top(root);
        typeInForm(form, "ann@example.com", "Secret#2024");
        tapButton(form, RS::btn_Continue());
        RunLoop::main().runUntilIdle();
        RunLoop::main().advance(1);
    };
    written = writeScreen(phone, signUpForm, folder / "signup-agreement-popup.png", agreementPopup) && written;
    // Headings in Chinese, as heavy as the English ones above.
    written = writeScreen(phone, signIn(""), folder / "sign-in-empty-zh-Hans.png", nullptr, "zh-Hans") && written;
    written = writeScreen(phone, signUpForm, folder / "signup-form-zh-Hans.png", nullptr, "zh-Hans") && written;
    written = writeScreen(phone, signUpForm, folder / "signup-agreement-popup-zh-Hans.png", agreementPopup, "zh-Hans")
              && written;
    written = writeScreen(phone, signUpForm, folder / "signup-invitation-sheet.png", [](UIViewController& root) {
        auto& form = top(root);
        tapButton(form, "Have a invitation code");
        RunLoop::main().runUntilIdle();
        RunLoop::main().advance(1);
        KeyboardHost::shared().showForTesting(300);
        RunLoop::main().advance(1);
    }) && written;
    written = writeScreen(phone, codePage, folder / "code-page-counting.png", [](UIViewController&) {
        RunLoop::main().advance(17);
    }) && written;
    written = writeScreen(phone, codePage, folder / "code-page-resend.png", [](UIViewController& root) {
        auto& page = top(root);
        page.view()->endEditing(true);
        RunLoop::main().advance(60);
    }) && written;
    // The recovery steps, and each with a refused entry: the check shows its error line.
    const auto refused = [](const std::string& typed, const std::string& button) {
        return [typed, button](UIViewController& root) {
            auto& screen = top(root);
            findAll<CocoaTextField>(screen.view()).front()->typeForTesting(typed);
            screen.view()->endEditing(true);
            tapButton(screen, button);
            RunLoop::main().advance(1);
        };
    };
    written = writeScreen(phone, forgottenPassword, folder / "forgot-password.png") && written;
    written = writeScreen(phone, forgottenPassword, folder / "forgot-password-error.png",
                          refused("John ann@example.com", "Continue"))
              && written;
    written = writeScreen(phone, newPassword, folder / "new-password.png") && written;
    written = writeScreen(phone, newPassword, folder / "new-password-error.png", refused("short", "Confirm")) && written;
    written = writeWalletPages(folder, writeScreen) && written;
    written = writeCardHomePages(folder, writeScreen) && written;
    written = writeReceiveCodePages(folder, writeScreen) && written;
    written = writeTransferPages(folder, writeScreen) && written;
    written = writeExchangePages(folder, writeScreen) && written;
    written = writeCardPhonePages(folder, writeScreen) && written;
    written = writeScannerPages(folder, writeScreen) && written;
    written = writeCryptoWithdrawPages(folder, writeScreen) && written;
    written = writeCryptoDepositPages(folder, writeScreen) && written;
    written = writeInvitePages(folder, writeScreen) && written;
    written = writeWalletDetailPages(folder, writeScreen) && written;
    written = writeProfilePages(folder, writeScreen) && written;
    written = writeFreeCardPages(folder, writeScreen) && written;
    written = writeFreeCardActivityPages(folder, writeScreen) && written;
    fs::remove_all(start.home, ec);
    return written ? 0 : 1;
}
