// popup-gallery <folder>: the app's popups as they stand over a dimmed screen, for a person to
// look at. The confirm popup in English and Chinese (no title, one action, two side by side, two
// stacked because a title is long, three), the amount-input popup in both languages, the
// folding-text popup closed and open, the popup with an extra view, the list popup (three rows
// and ten), the background-image popup with a long message, the asset picker sheet (three assets
// and six), the network picker sheet (withdraw and deposit networks, and seven networks scrolled
// to the marked one), the card-data sheet with sample data, the amount entry in its four styles,
// the card picker sheet (three cards), the deposit and withdraw pages filled in and the result
// page succeeded and pending, a bare sheet at the bottom edge of a notched and of a flat phone,
// the PIN sheet empty and with six digits (dots) on a notched and a 414-point phone, and the
// e-mail code sheet with its countdown running and the keyboard up, its code sent by the local
// server peer, in both languages. Each page is the whole window after the popup has been presented.
#include "app/account/UserManager.hpp"
#include "app/card/security/CvvCodeSheet.hpp"
#include "app/card/security/CvvSheet.hpp"
#include "app/card/security/PINSheet.hpp"
#include "app/extensions/Chain.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/popup/AlertActionBackgroudImagePopupView.hpp"
#include "app/popup/AlertActionListPopupView.hpp"
#include "app/popup/AlertActionPopupExtraView.hpp"
#include "app/popup/AlertActionPopupView.hpp"
#include "app/popup/AlertActionTextFoldingPopupView.hpp"
#include "app/popup/AlertPopupView.hpp"
#include "app/popup/PlainTextSheetPopupView.hpp"
#include "app/base/cell/BaseTextCell.hpp"
#include "app/base/cell/BaseTextSwitchCell.hpp"
#include "app/popup/TextSheetPopupView.hpp"
#include "app/base/cell/ClassLevel.hpp"
#include "app/popup/AlertTextFieldPopupView.hpp"
#include "app/resources/Localized.hpp"
#include "app/resources/R.hpp"
#include "app/tools/Color.hpp"
#include "devserver/DevServer.hpp"
#include "examples/common/GalleryPages.hpp"
#include "examples/popup-gallery/FundingPages.hpp"
#include "examples/popup-gallery/GalleryWindow.hpp"
#include "examples/popup-gallery/NetworkPages.hpp"
#include "platform/foundation/Clock.hpp"
#include "platform/foundation/DeviceProfile.hpp"
#include "platform/foundation/ProcessState.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/graphics/ImageRenderer.hpp"
#include "platform/net/HTTPClient.hpp"
#include "platform/ui/controllers/UIViewController.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/UIApplication.hpp"
#include "platform/ui/core/UIApplicationDelegate.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/input/UITextField.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Presents the popup over a plain screen in a new key window and writes the window.
// `prepare` may act on the popup once it is on screen (a tap), before the window is drawn.
bool writeShown(const std::function<std::shared_ptr<BasePopupView>()>& makePopup, BasePopupView::Style style,
                const fs::path& file, const std::function<void(BasePopupView&)>& prepare = {})
{
    auto stage = showStage();
    auto popup = makePopup();
    popup->showPopup(style);
    RunLoop::main().runUntilIdle();
    if (prepare) {
        prepare(*popup);
        RunLoop::main().runUntilIdle();
    }
    bool written = writeWindow(*stage.window, file);
    popup->dismiss();
    RunLoop::main().runUntilIdle();
    stage.window->setRootViewController(nullptr);
    return written;
}

std::shared_ptr<BasePopupView> confirm(std::optional<std::string> title, std::vector<AlertActionModel> actions)
{
    return make<AlertActionPopupView>(std::move(title),
                                      NSAttributedString(RS::alert_Card_Lock_Content(), AlertActionPopupView::attributes()),
                                      std::move(actions));
}

std::shared_ptr<BasePopupView> bareSheet()
{
    auto sheet = make<BasePopupView>(CGRect{0, 0, 0, 240});
    sheet->setBackgroundColor(Color::background());
    chain<UILabel>().text("Sheet, 240 high").font(UIFontExt::roboto(14)).textColor(Color::subText())
        .asChildOf(*sheet)
        ->setFrame({20, 20, 300, 20});
    return sheet;
}

NSAttributedString centred(const std::string& text)
{
    return NSAttributedString(text, AlertActionTextFoldingPopupView::attributes());
}

std::shared_ptr<BasePopupView> folding()
{
    return make<AlertActionTextFoldingPopupView>(
        RS::tips(), centred(RS::alert_Card_Cancel_Content()), centred(RS::card_Canceled_Tip()),
        std::vector<AlertActionModel>{{RS::btn_Cancel(), AlertActionType::cancel}, {RS::btn_Confirm(), AlertActionType::sure}});
}

// Opens the folding popup with a tap on its content (the label that holds the attachment).
void unfold(BasePopupView& popup)
{
    if (auto label = gallery::firstView<UILabel>(sharedOf(&popup), [](const UILabel& label) { return label.isUserInteractionEnabled(); })) {
        synthetic_touches::tap(label);
    }
}

std::shared_ptr<BasePopupView> extraView()
{
    auto swatch = make<UIView>(CGRect{0, 0, 200, 100});
    swatch->setBackgroundColor(Color::theme());
    return make<AlertActionPopupExtraView>(
        RS::tips(), centred(RS::alert_Card_Lock_Content()), swatch,
        std::vector<AlertActionModel>{{RS::btn_Cancel(), AlertActionType::cancel}, {RS::btn_Confirm(), AlertActionType::sure}});
}

std::shared_ptr<BasePopupView> list(std::size_t rows, std::vector<AlertActionModel> actions)
{
    const std::vector<std::string> titles{RS::card_Holder(), RS::amount(), RS::card_Delivery_Address(),
                                          RS::card_Cancel_Reason_Lost(), RS::card_Cancel_Reason_Stolen(),
                                          RS::card_Cancel_Reason_Damaged(), RS::card_Cancel_Reason_Expired(),
                                          RS::card_Cancel_Reason_Other(), RS::card_Arrived(), RS::card_Delivering()};
    std::vector<ListPopupModel> datas;
    for (std::size_t i = 0; i < rows; ++i) {
        datas.push_back({titles[i % titles.size()], std::to_string(i + 1) + ".00 USD"});
    }
    return make<AlertActionListPopupView>(RS::tips(), datas, std::move(actions));
}

std::shared_ptr<BasePopupView> backgroundImage()
{
    return make<AlertActionBackgroudImagePopupView>(
        RS::tips(),
        centred(RS::alert_Card_Cancel_Content() + "\n" + RS::card_Canceled_Tip() + "\n" + RS::alert_Card_Lock_Content()),
        RI::icon_card_free_poster(),
        std::vector<AlertActionModel>{{RS::btn_Cancel(), AlertActionType::cancel}, {RS::btn_Confirm(), AlertActionType::sure}});
}

std::shared_ptr<BasePopupView> plainSheet(int repeats)
{
    std::string text;
    for (int i = 0; i < repeats; ++i) {
        text += (i ? "\n\n" : "") + RS::register_Agree_Text();
    }
    return make<PlainTextSheetPopupView>(RS::tips(), text);
}

std::shared_ptr<BasePopupView> rowSheet()
{
    return make<TextSheetPopupView>(
        RS::setting(),
        std::vector<AnyCellModel>{BaseCellModel{.title = RS::language(), .cellId = cellID<BaseTextCell>()},
                                  BaseCellModel{.title = RS::currency_Setting(), .cellId = cellID<BaseTextCell>()},
                                  BaseCellSwitchModel{.title = RS::btn_Default(), .on = true,
                                                      .cellId = cellID<BaseTextSwitchCell>()}});
}

// The card-data sheet of a card with sample data.
std::shared_ptr<BasePopupView> cardDataSheet()
{
    return make<CvvSheet>(CardCvvModel{.balance = "125.4", .cardCvv = "418", .cardHolder = "DEMO USER",
                                       .cardNumber = "5236480012344081", .expireMonth = "08", .expireYear = "2029"});
}

// The PIN sheet of a card, empty.
std::shared_ptr<BasePopupView> pinSheet()
{
    CardModel card;
    card.cardId = 1;
    return make<PINSheet>(card);
}

// Six digits typed into the PIN sheet's field, shown as dots, the keyboard down.
void typePIN(BasePopupView& popup)
{
    if (auto field = gallery::firstView<UITextField>(sharedOf(&popup), [](const UITextField&) { return true; })) {
        field->becomeFirstResponder();
        field->typeFromKeyboard("246810");
        field->resignFirstResponder();
        RunLoop::main().runUntilIdle();
    }
}

std::shared_ptr<BasePopupView> notice()
{
    return make<AlertPopupView>(AlertPopupConfig{RI::icon_apply_gifts(), AlertPopupView::contentAttr(RS::recommended_Gifts()),
                                                 AlertPopupView::tipsAttr(RS::card_Canceled_Tip())});
}

// Once the first code has been sent, a few seconds of the countdown and the code field focused,
// so the sheet stands above the keyboard.
void typeCode(BasePopupView& popup)
{
    RunLoop::main().runUntil([] { return HTTPClient::shared().requestsInFlight() == 0; }, 10);
    RunLoop::main().runUntilIdle();
    RunLoop::main().advance(3);
    RunLoop::main().runUntilIdle();
    if (auto code = gallery::firstView<UITextField>(sharedOf(&popup), [](const UITextField&) { return true; })) {
        code->becomeFirstResponder();
        code->typeFromKeyboard("12");
    }
}

} // namespace

int main(int argc, char** argv)
{
    const auto start = gallery::startWithScratchHome(argc, argv, "popup-gallery");
    if (start.status != 0) {
        return start.status;
    }
    const fs::path& folder = start.folder;
    std::error_code ec;

    bool written = true;
    for (const char* language : {"en", "zh-Hans"}) {
        Localized::manager().setLanguage(language);
        auto cancel = [] { return AlertActionModel{RS::btn_Cancel(), AlertActionType::cancel}; };
        auto sure = [] { return AlertActionModel{RS::btn_Confirm(), AlertActionType::sure}; };
        const std::vector<std::pair<std::string, std::function<std::shared_ptr<BasePopupView>()>>> pages{
            {"no-title", [&] { return confirm("", {cancel(), sure()}); }},
            {"one-action", [&] { return confirm(std::nullopt, {sure()}); }},
            {"side-by-side", [&] { return confirm(std::nullopt, {sure(), cancel()}); }},
            {"stacked", [&] {
                 return confirm(std::nullopt,
                                {cancel(), {RS::btn_Confirm() + " - " + RS::alert_Card_Lock_Content(), AlertActionType::sure}});
             }},
            {"three", [&] { return confirm(std::nullopt, {sure(), cancel(), {RS::tips(), AlertActionType::sure}}); }},
        };
        for (const auto& [name, build] : pages) {
            written = writeShown(build, BasePopupView::Style::alert,
                                 folder / ("confirm-" + name + "-" + language + ".png")) && written;
        }
        const std::string suffix = "-" + std::string(language) + ".png";
        written = writeShown(folding, BasePopupView::Style::alert, folder / ("folding-closed" + suffix)) && written;
        written = writeShown(folding, BasePopupView::Style::alert, folder / ("folding-open" + suffix), unfold) && written;
        written = writeShown(extraView, BasePopupView::Style::alert, folder / ("extra-view" + suffix)) && written;
        written = writeShown([&] { return list(3, {cancel(), sure()}); }, BasePopupView::Style::alert,
                             folder / ("list-three-rows" + suffix)) && written;
        written = writeShown([&] { return list(10, {sure()}); }, BasePopupView::Style::alert,
                             folder / ("list-ten-rows" + suffix)) && written;
        written = writeShown(backgroundImage, BasePopupView::Style::alert, folder / ("background-image" + suffix))
                  && written;
        const auto sheet = BasePopupView::Style::actionSheet;
        written = writeShown([] { return plainSheet(1); }, sheet, folder / ("plain-sheet-short" + suffix)) && written;
        written = writeShown([] { return plainSheet(40); }, sheet, folder / ("plain-sheet-capped" + suffix)) && written;
        written = writeShown(rowSheet, sheet, folder / ("row-sheet" + suffix)) && written;
        written = writeShown(cardDataSheet, sheet, folder / ("card-data-sheet" + suffix)) && written;
        written = writeShown(notice, BasePopupView::Style::alert, folder / ("notice" + suffix)) && written;
        for (std::size_t assets : {3, 6}) {
            written = writeShown([assets] { return assetSheet(assets); }, sheet,
                                 folder / ("asset-sheet-" + std::to_string(assets) + suffix),
                                 [](BasePopupView&) { deliverAssetIcons(); }) && written;
        }
        for (const auto& [name, build] : networkSheets()) {
            written = writeShown(build, sheet, folder / (name + suffix)) && written;
        }
        written = writeAmountEntries(folder, language) && written;
        written = writeShown(cardSheet, sheet, folder / ("card-sheet" + suffix)) && written;
        written = writeFundingScreens(folder, language) && written;
        written = writeShown([] { return make<AlertTextFieldPopupView>(RS::amount_Setting(), RS::fill_Amount(), "0.00", true); },
                             BasePopupView::Style::alert, folder / ("text-field-amount-" + std::string(language) + ".png"))
                  && written;
    }
    for (const auto& [name, device] : {std::pair{"notched", DeviceProfile::notchedPhone()},
                                       std::pair{"flat", DeviceProfile::flatPhone()}}) {
        resetProcessState();
        DeviceProfile::set(device);
        written = writeShown(bareSheet, BasePopupView::Style::actionSheet, folder / ("sheet-" + std::string(name) + ".png"))
                  && written;
    }
    for (const auto& [name, device] : {std::pair{"notched", DeviceProfile::notchedPhone()},
                                       std::pair{"414", DeviceProfile::largePhone()}}) {
        resetProcessState();
        DeviceProfile::set(device);
        for (const char* language : {"en", "zh-Hans"}) {
            Localized::manager().setLanguage(language);
            const std::string suffix = "-" + std::string(name) + "-" + language + ".png";
            written = writeShown(pinSheet, BasePopupView::Style::actionSheet, folder / ("pin-sheet-empty" + suffix)) && written;
            written = writeShown(pinSheet, BasePopupView::Style::actionSheet, folder / ("pin-sheet-typed" + suffix), typePIN)
                      && written;
        }
    }

    // The code sheet asks the local server peer for a code for the signed-in user.
    DevServer server;
    if (server.start() < 0) {
        return 1;
    }
    ::setenv("VORLIX_API_URL", server.baseURL().c_str(), 1);
    resetProcessState();
    clock_control::useVirtual(); // the countdown moves when the page says
    DeviceProfile::set(DeviceProfile::notchedPhone());
    UserManager::manager().update(server.issueToken("ann@example.com"));
    RunLoop::main().runUntil([] { return UserManager::manager().user().has_value(); }, 10);
    for (const char* language : {"en", "zh-Hans"}) {
        Localized::manager().setLanguage(language);
        written = writeShown([] { return make<CvvCodeSheet>(true); }, BasePopupView::Style::actionSheet,
                             folder / ("code-sheet-" + std::string(language) + ".png"), typeCode)
                  && written;
    }
    RunLoop::main().runUntilIdle();
    server.stop();
    fs::remove_all(start.home, ec);
    return written ? 0 : 1;
}
