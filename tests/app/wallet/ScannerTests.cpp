// The QR scanner in the launched app against the server peer: what a camera frame or an album
// picture leads to (a payment to the receive code's payee, a web page, a text page, the text
// handed back to the payee step), the camera's life with the screen, and its set-up failures.
#include "app/extensions/CommonImage.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "app/shell/BaseTabBarController.hpp"
#include "app/shell/web/WebViewController.hpp"
#include "app/wallet/ReceiveCode.hpp"
#include "app/wallet/ScanCodeActionView.hpp"
#include "app/wallet/ScanOutcome.hpp"
#include "app/wallet/ScanViewController.hpp"
#include "app/wallet/TransferConfirmViewController.hpp"
#include "app/wallet/TransferViewController.hpp"
#include "app/wallet/WalletEntries.hpp"
#include "app/wallet/WalletViewController.hpp"
#include "app/extensions/CommonNavigation.hpp"
#include "protocol/AESEncryptor.hpp"
#include "platform/device/AVCaptureDevice.hpp"
#include "platform/device/AVCaptureMetadataOutput.hpp"
#include "app/resources/R.hpp"
#include "platform/device/AVCaptureSession.hpp"
#include "platform/device/AVCaptureVideoPreviewLayer.hpp"
#include "platform/foundation/ConsoleLogger.hpp"
#include "platform/foundation/DispatchQueue.hpp"
#include "platform/graphics/testing/QRCodeFixtures.hpp"
#include "platform/net/HTTPClient.hpp"
#include "platform/ui/components/PhotoPreviewSheet.hpp"
#include "platform/ui/controllers/ToastCenter.hpp"
#include "platform/ui/controllers/UINavigationBar.hpp"
#include "platform/ui/controllers/UINavigationController.hpp"
#include "platform/ui/controllers/UITabBar.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/input/UITextField.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "tests/app/wallet/WalletStackTest.hpp"
#include "tests/app/support/ReceiveCodeTestKey.hpp"
#include "tests/app/support/ToastTexts.hpp"
#include "tests/support/ui/ViewQueries.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

// Look-ups are counted by this path. Requests and answers have separate counts, because a request
// reaches the peer before its answer is back in the app.
const char* const kProfile = "/user/info/profile";
// The scanner's log frames a scanned text with a line of dashes above and below.
const std::string kRule(37, '-');

// Drives the whole app from the wallet tab. A picture set on the capture device stands for what
// the camera sees, drain() lets a frame be delivered and handled, and runGlobalWork() performs the
// camera starts that are queued off the main queue. Tests therefore call startCameras() wherever a
// start should have taken effect.
class ScannerTest : public WithReceiveCodeTestKey<WalletStackTest> {
protected:
    void SetUp() override
    {
        WithReceiveCodeTestKey<WalletStackTest>::SetUp();
        // Permission is the normal case here; the permission test sets a status of its own for
        // each row.
        AVCaptureDevice::setAuthorizationStatusForTesting(AVAuthorizationStatus::authorized);
    }

    // The scanner from the wallet tab's scan button, its camera started.
    std::shared_ptr<ScanViewController> openScanner()
    {
        tapImage("icon_wallet_scan");
        startCameras();
        // The cast gives null when some other screen is on top, so tests that use the result's
        // members should check it first.
        return std::dynamic_pointer_cast<ScanViewController>(top());
    }
    static void startCameras() { runGlobalWork(); }
    static std::shared_ptr<AVCaptureSession> session()
    {
        const auto sessions = AVCaptureSession::liveSessionsForTesting();
        // The newest live session, which belongs to the scanner opened last; null when no session
        // is alive.
        return sessions.empty() ? nullptr : sessions.back();
    }
    static void show(const std::string& text)
    {
        // The picture stays in view until it is replaced or set to null. A scanner started later
        // sees it too, which is why tests clear it before opening the next one.
        AVCaptureDevice::setPictureForTesting(qr_fixtures::sharpImage(text));
        drain();
    }
    static std::shared_ptr<AVCaptureVideoPreviewLayer> preview(UIViewController& screen)
    {
        // Looks through the direct sublayers of the screen's own layer only; a preview placed
        // deeper would count as absent.
        for (const auto& layer : screen.view()->layer()->sublayers()) {
            if (auto preview = std::dynamic_pointer_cast<AVCaptureVideoPreviewLayer>(layer)) {
                return preview;
            }
        }
        return nullptr;
    }
    std::vector<std::string> toastTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& toast : ToastCenter::shared().toasts()) {
            texts.push_back(toast.text);
        }
        return texts;
    }
    static bool logged(const ConsoleLogCapture& log, const std::string& text)
    {
        const auto messages = log.messages();
        return std::any_of(messages.begin(), messages.end(),
                           [&](const std::string& m) { return m.find(text) != std::string::npos; });
    }
    std::string link(const std::optional<std::string>& amount, const std::optional<std::string>& currency) const
    {
        // The result is dereferenced unchecked, which holds as long as bobId is not negative:
        // write returns nothing only for an id below 0.
        return *ReceiveCode::write(bobId, amount, currency);
    }
};

// A receive code in front of the camera, drawn as the receive-code card draws it, pays its payee.
TEST_F(ScannerTest, AReceiveCodeOpensTheConfirmationForItsPayeeAmountAndCurrency)
{
    struct Case {
        std::optional<std::string> amount, currency;
        bool twice; // the camera reports the frame again before the stop
        const char* field;
        const char* chip;
    };
    // A code without a currency selects USD. A code without an amount leaves the field empty, and
    // Confirm stays disabled until there is one.
    const Case cases[] = {
        {"25", "USDT", false, "25", "USDT"},
        {"25", "USDT", true, "25", "USDT"},
        {"007", {}, false, "007", "USD"},
        {{}, "USDT", false, "", "USDT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount.value_or("-") + " " + c.currency.value_or("-") + (c.twice ? " twice" : ""));
        // The switch belongs to the class, not to one output, so each row sets it again and does
        // not inherit the value of the row before.
        AVCaptureMetadataOutput::setDeliversTwiceForTesting(c.twice);
        ConsoleLogCapture log;
        // Rows share one peer and its record of requests, so each row measures from the counts it
        // starts with.
        const auto before = requestsTo(kProfile).size();
        const auto answers = answered(kProfile);
        auto scanner = openScanner();
        ASSERT_TRUE(scanner);
        EXPECT_EQ(toastTexts(), std::vector<std::string>{}) << "access is authorised";
        const auto camera = session();
        ASSERT_TRUE(camera && camera->isRunning());

        const auto text = link(c.amount, c.currency);
        AVCaptureDevice::setPictureForTesting(Common::qrcode(text));
        drain();
        // The hit itself stops the camera, before the look-up has been answered; this is checked
        // ahead of the wait below.
        EXPECT_FALSE(camera->isRunning());
        const auto activities = ToastCenter::shared().activities();
        EXPECT_TRUE(std::any_of(activities.begin(), activities.end(),
                                [&](const auto& a) { return a.view.lock() == scanner->view(); }))
            << "the indicator during the look-up";
        const auto messages = log.messages();
        const auto at = std::find_if(messages.begin(), messages.end(), [&](const auto& m) { return m.find(text) != std::string::npos; });
        ASSERT_NE(at, messages.end());
        // Both neighbours must exist before the lines below step one back and one forward from the
        // match.
        ASSERT_TRUE(at != messages.begin() && at + 1 != messages.end());
        EXPECT_NE((at - 1)->find(kRule), std::string::npos);
        EXPECT_NE((at + 1)->find(kRule), std::string::npos);

        ASSERT_TRUE(waitForAnswers(kProfile, answers + 1));
        drain();
        const auto requests = requestsTo(kProfile);
        // In the row that delivers the frame twice, a second handling would make this before + 2.
        ASSERT_EQ(requests.size(), before + 1) << "one look-up";
        EXPECT_EQ(requests.back().query, (ReceivedRequest::Pairs{{"userIdOrEmail", std::to_string(bobId)}}));
        // The confirmation takes the scanner's place instead of lying on top of it, so going back
        // from it leads to the wallet.
        EXPECT_EQ(stack(), (std::vector<std::string>{"wallet", "confirm"}));
        EXPECT_FALSE(ToastCenter::shared().toastActivityView(*scanner->view()));
        EXPECT_EQ(find<UITextField>(top()->view())->text().value_or(""), c.field);
        EXPECT_NE(findLabel(top()->view(), c.chip), nullptr);
        EXPECT_EQ(findButton(top()->view(), "Confirm")->isEnabled(), std::string(c.field) != "");

        // Cleared before the pop, or the next row's scanner would read this row's code as soon as
        // its camera starts.
        AVCaptureDevice::setPictureForTesting(nullptr);
        navigation->popViewController(false);
        drain();
    }
}

TEST_F(ScannerTest, FromThePayeeStepTheTextGoesBackOnceAndNothingIsSent)
{
    ASSERT_TRUE(synthetic_touches::tap(findButton(navigation->topViewController()->view(), "Transfer")));
    drain();
    ASSERT_EQ(stack(), (std::vector<std::string>{"wallet", "payee"}));
    tapImage("icon_wallet_scan");
    ASSERT_EQ(stack(), (std::vector<std::string>{"wallet", "payee", "scanner"}));
    startCameras();
    // A second handling of the frame would pop again and leave only "wallet" on the stack, so the
    // check below catches it.
    AVCaptureMetadataOutput::setDeliversTwiceForTesting(true);
    const auto paths = receivedPaths().size();

    show(link("5", "USD"));
    EXPECT_EQ(stack(), (std::vector<std::string>{"wallet", "payee"})) << "one pop";
    // The field receives the bare user id taken from the link, not the link; the code's amount and
    // currency send nothing from here.
    EXPECT_EQ(find<UITextField>(top()->view())->text(), std::to_string(bobId));
    EXPECT_EQ(receivedPaths().size(), paths);
}

TEST_F(ScannerTest, OtherTextsOpenAWebPageOrAnEscapedTextPage)
{
    auto scanner = openScanner();
    show("hello <b>x</b>");
    ASSERT_EQ(stack(), (std::vector<std::string>{"wallet", "web"}));
    auto page = std::dynamic_pointer_cast<WebViewController>(top());
    // Plain text is shown as a page built in the app, so the web screen has no address of its own
    // to report.
    EXPECT_EQ(page->url().absoluteString(), "about:blank");
    navigation->popViewController(false);
    drain();
    // The next scanner must start with nothing in view, or it would read the first text again.
    AVCaptureDevice::setPictureForTesting(nullptr);

    openScanner();
    show("https://example.test/a");
    ASSERT_EQ(stack(), (std::vector<std::string>{"wallet", "web"}));
    page = std::dynamic_pointer_cast<WebViewController>(top());
    EXPECT_EQ(page->url().absoluteString(), "https://example.test/a");
    EXPECT_EQ(page->title().value_or(""), "");
}

// Checks the decision alone, without screens or a camera. It uses no fixture, so it sets the
// receive-code key itself and takes it away again at the end.
TEST(ScanOutcome, EachTextHasOneOutcome)
{
    ::setenv("VORLIX_RECEIVECODE_KEY", "0123456789ABCDEF", 1);
    resetProcessState();
    const auto code = [](const std::string& payload) {
        return Common::qrcodePrefix + "?t=" + AESEncryptor::encrypt(payload);
    };
    struct Case {
        std::string text;
        const char* kind; // "pay", "web" or "page"
        std::optional<ReceiveCodeRequest> request = {};
        std::string html = {};
    };
    // Receive codes are tried first, and one that cannot be read is still a web link, so it opens
    // as a page on the web. The link test is strict: an upper-case scheme or a space in the
    // address makes the text a text page, where markup characters are escaped and so shown instead
    // of interpreted.
    const Case cases[] = {
        {code("currency=USDT&note=x&userId=77"), "pay", ReceiveCodeRequest{.userId = 77, .currency = "USDT"}},
        {code("userId=7&amount=1=2"), "pay", ReceiveCodeRequest{.userId = 7}},
        {code("userId=7&userId=8"), "pay", ReceiveCodeRequest{.userId = 8}},
        {code("userId=9&amount=100abc"), "pay", ReceiveCodeRequest{.userId = 9}},
        {code("userId="), "web"},
        {code("userId=abc"), "web"},
        {Common::qrcodePrefix + "?t=ZZ", "web"},
        {"https://example.test/a", "web"},
        {"HTTP://x.test", "page", {}, "<font size=\"13\" color=\"black\">HTTP://x.test</font>"},
        {"http://a b", "page", {}, "<font size=\"13\" color=\"black\">http://a b</font>"},
        {"hello <b>x</b>", "page", {}, "<font size=\"13\" color=\"black\">hello &lt;b&gt;x&lt;/b&gt;</font>"},
        {"<img src=x onerror='a(\"&\")'>", "page", {},
         "<font size=\"13\" color=\"black\">&lt;img src=x onerror=&#39;a(&quot;&amp;&quot;)&#39;&gt;</font>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto outcome = scanOutcome(c.text);
        const std::string kind = std::holds_alternative<ReceiveCodeRequest>(outcome) ? "pay"
                                 : std::holds_alternative<URL>(outcome)              ? "web"
                                                                                     : "page";
        EXPECT_EQ(kind, c.kind);
        if (c.request) {
            // std::get throws if the outcome holds another kind, so only rows that name a request
            // reach it.
            EXPECT_EQ(std::get<ReceiveCodeRequest>(outcome), *c.request);
        }
        if (const auto* url = std::get_if<URL>(&outcome)) {
            EXPECT_EQ(url->absoluteString(), c.text) << "the whole link";
        }
        if (!c.html.empty()) {
            EXPECT_EQ(std::get<ScannedTextPage>(outcome).html, c.html);
        }
    }
    ::unsetenv("VORLIX_RECEIVECODE_KEY");
    // The reset follows the removal of the variable, in the same order as at the start, so later
    // tests do not run on state built with this key.
    resetProcessState();
}

TEST_F(ScannerTest, TheAlbumHandlesTheFirstCodeOfAPictureAndRestartsTheCameraWithoutOne)
{
    openScanner();
    ConsoleLogCapture log;
    // The sheet's outcome has to be set before the tap that opens it, as the cancel or the result
    // applies to the next sheet.
    PhotoPreviewSheet::setNextCancelForTesting();
    tapImage("icon_scan_album");
    startCameras(); // the album covered the scanner: it starts the camera again on appearing
    EXPECT_EQ(stack(), (std::vector<std::string>{"wallet", "scanner"})) << "a cancel does nothing";
    EXPECT_TRUE(session()->isRunning());

    // A plain white picture holds no code, so this drives the branch with the toast.
    PhotoPreviewSheet::setNextResultForTesting({UIImage::filled(UIColor::white(), {200, 200}, 1)});
    tapImage("icon_scan_album");
    // No startCameras() here, on purpose: the restart must be visible after draining the main
    // queue alone.
    drain();
    const auto toasts = toastTexts();
    EXPECT_EQ(std::count(toasts.begin(), toasts.end(), "No QR code detected"), 1);
    EXPECT_EQ(session()->callsForTesting().back(), (AVCaptureSessionCall{"startRunning", true}))
        << "started again at once, on the main queue";
    EXPECT_EQ(stack(), (std::vector<std::string>{"wallet", "scanner"}));

    PhotoPreviewSheet::setNextResultForTesting(
        {qr_fixtures::sideBySide({qr_fixtures::sharpImage("first words"), qr_fixtures::sharpImage("second words")})});
    tapImage("icon_scan_album");
    drain();
    // The prefix means "QR code recognised". Both codes are logged although only the first is
    // acted on; either text alone would open a page, so the single "web" below shows that they
    // were not both handled.
    EXPECT_TRUE(logged(log, "识别到二维码: first words"));
    EXPECT_TRUE(logged(log, "识别到二维码: second words"));
    EXPECT_EQ(stack(), (std::vector<std::string>{"wallet", "web"})) << "the first code handled";
}

TEST_F(ScannerTest, EachCameraFailureLogsItsLineAndLeavesTheBarWorking)
{
    struct Case {
        std::function<void()> fail;
        const char* line;
    };
    // The rows follow the set-up in order: no camera to access, no video input created, the input
    // not accepted by the session, the metadata output not accepted. The Chinese texts say just
    // that, and are compared as logged.
    const Case cases[] = {
        {[] { AVCaptureDevice::setCameraAbsentForTesting(true); }, "无法访问相机"},
        {[] { AVCaptureDevice::setInputFailsForTesting(true); }, "无法创建视频输入"},
        {[] { AVCaptureSession::setRefusesInputsForTesting(true); }, "无法添加视频输入到会话中"},
        {[] { AVCaptureSession::setRefusesOutputsForTesting(true); }, "无法添加元数据输出到会话中"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // The failure is armed before the scanner opens, because opening it is what sets up the
        // camera.
        c.fail();
        ConsoleLogCapture log;
        auto scanner = openScanner();
        ASSERT_TRUE(scanner);
        EXPECT_TRUE(logged(log, c.line));
        // Whichever step fails, no preview layer is left on the screen.
        EXPECT_EQ(preview(*scanner), nullptr);
        PhotoPreviewSheet::setNextResultForTesting({qr_fixtures::sharpImage("album words")});
        tapImage("icon_scan_album");
        drain();
        EXPECT_EQ(stack(), (std::vector<std::string>{"wallet", "web"})) << "the album still reads";
        navigation->popViewController(false);
        drain();
        // All four switches are turned back, whichever the row used, so each row meets exactly one
        // failure.
        AVCaptureDevice::setCameraAbsentForTesting(false);
        AVCaptureDevice::setInputFailsForTesting(false);
        AVCaptureSession::setRefusesInputsForTesting(false);
        AVCaptureSession::setRefusesOutputsForTesting(false);
    }
    // With the switches off, the same path gives a preview again, which shows that a failed set-up
    // does not affect a later scanner.
    auto scanner = openScanner();
    ASSERT_NE(preview(*scanner), nullptr);
    tapImage("icon_back_alpha");
    EXPECT_EQ(stack(), (std::vector<std::string>{"wallet"}));
}

TEST_F(ScannerTest, OnlyAMissingCameraPermissionIsToasted)
{
    struct Case {
        AVAuthorizationStatus status;
        bool answer; // to the prompt, when asked
        bool toast;
    };
    // The answer matters only where the status is notDetermined, since only then is the user
    // asked. A refusal there is toasted like a denied status, while an unknown status stays
    // silent.
    const Case cases[] = {
        {AVAuthorizationStatus::denied, false, true},
        {AVAuthorizationStatus::restricted, false, true},
        {AVAuthorizationStatus::notDetermined, false, true},
        {AVAuthorizationStatus::notDetermined, true, false},
        {AVAuthorizationStatus::authorized, false, false},
        {AVAuthorizationStatus::unknown, false, false},
    };
    for (const auto& c : cases) {
        // Puts both values into one number: the last digit is the answer, the digits before it the
        // status.
        SCOPED_TRACE(static_cast<int>(c.status) * 10 + c.answer);
        AVCaptureDevice::setAuthorizationStatusForTesting(c.status);
        AVCaptureDevice::setAccessAnswerForTesting(c.answer);
        // Toasts of earlier rows may still be listed, so only those added after this point are
        // counted.
        const auto before = ToastCenter::shared().toasts().size();
        openScanner();
        const auto toasts = toastTexts();
        EXPECT_EQ(std::count(toasts.begin() + static_cast<std::ptrdiff_t>(before), toasts.end(),
                             "Please go to Settings to enable camera access"),
                  c.toast ? 1 : 0);
        navigation->popViewController(false);
        drain();
    }
}

TEST_F(ScannerTest, TheCameraFollowsTheScreenAndAHitIsHandledOncePerStart)
{
    // Replaces the receive-code screen with a bare controller, which the stack reports as "other";
    // this test only needs something that covers the scanner.
    walletOpeners().receiveCode = [] { Common::push(make<UIViewController>()); };
    auto scanner = openScanner();
    const auto camera = session();
    // The answer is a success but has no id, so the scanner has nobody to pay and must stay open.
    server.script("GET", kProfile, Answer::envelope(200, "", R"({"nickname":"Nobody","email":"n@x.test"})"));
    const auto answers = answered(kProfile);
    show(link("5", {}));
    ASSERT_TRUE(waitForAnswers(kProfile, answers + 1));
    drain();
    EXPECT_EQ(stack(), (std::vector<std::string>{"wallet", "scanner"})) << "a payee without an id is no payee";
    // After the fruitless look-up the start is only queued; running the global work carries it
    // out, and the code still in view is then seen once more.
    startCameras();
    EXPECT_TRUE(camera->isRunning()) << "started again for the next code";
    EXPECT_EQ(requestsTo(kProfile).size(), 1u) << "the same code in view is not looked up again";

    ASSERT_TRUE(synthetic_touches::tap(findButton(scanner->view(), "My Code")));
    drain();
    EXPECT_EQ(stack(), (std::vector<std::string>{"wallet", "scanner", "other"}));
    EXPECT_FALSE(camera->isRunning());
    // The new code is in view but the camera is stopped, so the count stays at 1. The picture
    // remains set, and it is what the scanner reads when it appears again.
    show(link("6", {}));
    EXPECT_EQ(requestsTo(kProfile).size(), 1u) << "the camera is stopped while the scanner is covered";
    navigation->popViewController(false);
    startCameras();
    // Waits for at least two look-ups and then expects exactly two, so that an extra one fails the
    // test instead of ending the wait unnoticed.
    EXPECT_TRUE(waitFor([&] { return requestsTo(kProfile).size() >= 2u; }));
    EXPECT_EQ(requestsTo(kProfile).size(), 2u) << "started again on appearing, the picture in view is handled";
}

// An unknown user's code, or a look-up without an answer, is told once; the camera looks on and
// the next code is paid.
TEST_F(ScannerTest, ARefusedLookUpIsToldOnceAndTheCameraLooksOn)
{
    struct Case {
        const char* name;
        // A row without an answer scripts nothing and uses an id the peer does not know; the other
        // row uses a known payee, so its failure comes from the scripted reply alone.
        std::optional<Answer> answer; // none: the peer's own (an unknown user)
        std::string told;
    };
    const Case cases[] = {
        {"an unknown user", std::nullopt, "User does not exist"},
        {"no readable answer", Answer::raw(502, "<html><body>Bad Gateway</body></html>"), RS::net_Error()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto scanner = openScanner();
        const auto camera = session();
        if (c.answer) {
            server.script("GET", kProfile, *c.answer);
        }
        // Emptied so that the texts can be compared as a whole list below, which also rules out a
        // second message.
        forgetToasts();
        const auto unknown = *ReceiveCode::write(c.answer ? bobId : 987654, std::string("5"), std::nullopt);
        const auto answers = answered(kProfile);
        const auto sent = requestsTo(kProfile).size();
        show(unknown);
        // Needs both the request at the peer and no request left in flight, so the app has
        // finished with the reply before the toasts are read.
        ASSERT_TRUE(waitFor([&] { return requestsTo(kProfile).size() == sent + 1 && HTTPClient::shared().requestsInFlight() == 0; }));
        drain();
        startCameras();
        EXPECT_EQ(toastTexts(), std::vector<std::string>{c.told});
        EXPECT_EQ(stack(), (std::vector<std::string>{"wallet", "scanner"}));
        EXPECT_TRUE(camera->isRunning());
        EXPECT_FALSE(ToastCenter::shared().toastActivityView(*scanner->view()));

        // The same text, but drawn by the app's own generator and not by the fixture, so the
        // picture differs: a repeat is recognised by its text.
        AVCaptureDevice::setPictureForTesting(Common::qrcode(unknown));
        drain();
        EXPECT_EQ(requestsTo(kProfile).size(), sent + 1) << "the same code: no second look-up";
        EXPECT_EQ(toastTexts().size(), 1u) << "nor a second message";

        // Another amount makes another text, which is enough for a new look-up even where the
        // payee is the same as before.
        show(link("7", {}));
        // One answer for the refused look-up and one for this.
        ASSERT_TRUE(waitForAnswers(kProfile, answers + 2));
        drain();
        EXPECT_EQ(stack(), (std::vector<std::string>{"wallet", "confirm"})) << "another code pays its payee";
        AVCaptureDevice::setPictureForTesting(nullptr);
        navigation->popViewController(false);
        drain();
    }
}

TEST_F(ScannerTest, AScannerLeftDuringTheLookUpShowsNothingAndStopsItsCamera)
{
    // The look-up's answer is held until the scanner has gone.
    auto held = Answer::envelope(200, "", R"({"id":)" + std::to_string(bobId) + R"(,"nickname":"Bob","email":"bob@x.test"})");
    held.hold = true;
    server.script("GET", kProfile, held);
    // Held weakly so that the test does not keep the scanner alive; the shared pointer returned by
    // openScanner() is gone at the end of this statement.
    std::weak_ptr<ScanViewController> scanner = openScanner();
    // The session is held strongly instead, so its state and its calls can still be read after the
    // scanner has gone.
    const auto camera = session();
    ASSERT_TRUE(camera && camera->isRunning());
    const auto answers = answered(kProfile);
    show(link("5", {}));
    // Leaving only after the request has arrived makes sure that the look-up is really under way
    // when the scanner is popped.
    ASSERT_TRUE(waitFor([&] { return requestsTo(kProfile).size() == 1; }));
    navigation->popViewController(false);
    drain();
    // A handler of the pending look-up that owned the screen would keep it alive here and fail
    // this check.
    EXPECT_TRUE(scanner.expired());
    EXPECT_FALSE(camera->isRunning());
    server.releaseHeld();
    ASSERT_TRUE(waitForAnswers(kProfile, answers + 1));
    drain();
    startCameras(); // a start the answer might have queued
    EXPECT_EQ(stack(), (std::vector<std::string>{"wallet"}));
    EXPECT_FALSE(camera->isRunning()) << "the late answer starts no camera";
    ASSERT_FALSE(camera->callsForTesting().empty());
    // The order of calls counts as well as the final state: a start followed by another stop would
    // pass the isRunning() check, but the last call must in any case be a stop.
    EXPECT_EQ(camera->callsForTesting().back().name, "stopRunning");
}

TEST_F(ScannerTest, TheBarAndThePreviewShareTheScreen)
{
    auto scanner = openScanner();
    // Frames are read right after opening, so the layout is forced first.
    scanner->view()->layoutIfNeeded();
    const auto bar = find<ScanCodeActionView>(scanner->view());
    EXPECT_EQ(bar->frame().size.height, 166 + bottomSafeAreaHeight());
    // The preview ends where the bar begins. On a screen 800 high with a bottom inset of 34, the
    // bar takes 166 + 34 = 200 and the preview the upper 600.
    EXPECT_EQ(preview(*scanner)->frame(), (CGRect{0, 0, screenWidth(), screenHeight() - bar->frame().size.height}));
    // The screen has several buttons, so the back button is picked by the name of its normal
    // image.
    const auto back = find<UIButton>(scanner->view(), [](const UIButton& b) {
        const auto image = b.image(UIControlState::normal);
        return image && image->name() == "icon_back_alpha";
    });
    // The button starts right below the status bar and so moves with its height, while its size
    // stays fixed.
    EXPECT_EQ(back->frame(), (CGRect{24, statusBarHeight(), 44, 44}));
}

} // namespace
