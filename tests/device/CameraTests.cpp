// The camera stand-in: permission, the camera's input, sessions that start and stop from any
// thread, QR codes read from the pictures put in front of the camera, and the preview layer.
#include "platform/device/AVCaptureDevice.hpp"
#include "platform/device/AVCaptureDeviceInput.hpp"
#include "platform/device/AVCaptureMetadataOutput.hpp"
#include "platform/device/AVCaptureSession.hpp"
#include "platform/device/AVCaptureVideoPreviewLayer.hpp"
#include "platform/foundation/DispatchQueue.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/foundation/SystemLog.hpp"
#include "platform/foundation/Thread.hpp"
#include "platform/graphics/ImageRenderer.hpp"
#include "platform/graphics/testing/QRCodeFixtures.hpp"
#include "tests/support/PlatformTest.hpp"
#include "tests/support/RealTimeBound.hpp"

#include <atomic>
#include <optional>
#include <string>
#include <vector>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Records what the output reports, and may stop the session at the first report as the
// scanner does.
class RecordingDelegate : public AVCaptureMetadataOutputObjectsDelegate {
public:
    // One code as it was at delivery, kept so that tests can check it after the main queue has
    // drained. The text is none for a code whose bytes are not text.
    struct Report {
        AVMetadataObjectType type;
        std::optional<std::string> text;
        bool onMainThread;
    };

    void metadataOutput(AVCaptureMetadataOutput&, const std::vector<std::shared_ptr<AVMetadataObject>>& objects) override
    {
        for (const auto& object : objects) {
            auto code = std::dynamic_pointer_cast<AVMetadataMachineReadableCodeObject>(object);
            // A failed assertion returns from this method only, so a null code is never
            // dereferenced, but the stop below is skipped too.
            ASSERT_TRUE(code);
            reports.push_back({code->type(), code->stringValue(), Thread::isMainThread()});
        }
        // The stop comes after the whole report is recorded. A report already waiting on the queue
        // still arrives later and is recorded as well, which the double delivery test depends on.
        if (stopAtReport) {
            stopAtReport->stopRunning();
        }
    }

    // Texts in order of arrival. A code without text keeps its place as none, so the positions
    // match the reports.
    std::vector<std::optional<std::string>> texts() const
    {
        std::vector<std::optional<std::string>> texts;
        for (const auto& report : reports) {
            texts.push_back(report.text);
        }
        return texts;
    }

    std::vector<Report> reports;
    // Null lets the session run on. Once set, the delegate shares ownership of the session for as
    // long as it holds this.
    std::shared_ptr<AVCaptureSession> stopAtReport;
};

class CameraTest : public PlatformTest {
protected:
    // A session set up as a scanner sets one up: the camera's input, then the output with its
    // delegate on the main queue, then QR codes asked for.
    std::shared_ptr<AVCaptureSession> scannerSession()
    {
        auto session = make<AVCaptureSession>();
        auto input = AVCaptureDeviceInput::withDevice(AVCaptureDevice::defaultDevice(AVMediaType::video));
        // This expectation does not end the helper, so a test that has denied access or removed
        // the camera should build its session by hand instead.
        EXPECT_TRUE(input);
        session->addInput(input);
        output = make<AVCaptureMetadataOutput>();
        session->addOutput(output);
        output->setMetadataObjectsDelegate(delegate, DispatchQueue::main());
        // This has to follow addOutput: types set on an output that is in no session are refused
        // and stay empty.
        output->setMetadataObjectTypes({AVMetadataObjectType::qr});
        return session;
    }

    // Googletest builds a new fixture for each test, so the reports start empty. Only a test that
    // loops over cases has to clear them itself.
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    // Null until scannerSession() runs, and replaced if it runs again.
    std::shared_ptr<AVCaptureMetadataOutput> output;
};

} // namespace

TEST_F(CameraTest, AccessIsAskedOnceUndeterminedAndAnsweredOffTheMainThread)
{
    struct Case {
        std::optional<AVAuthorizationStatus> before; // none: never asked
        bool answer;
        AVAuthorizationStatus after;
        bool granted;
    };
    // Only a status that was never asked takes on the answer: none with false ends as denied,
    // while denied with true stays denied and reports false. A settled status wins over the
    // scripted answer.
    const Case cases[] = {
        {std::nullopt, true, AVAuthorizationStatus::authorized, true},
        {std::nullopt, false, AVAuthorizationStatus::denied, false},
        {AVAuthorizationStatus::denied, true, AVAuthorizationStatus::denied, false},
        {AVAuthorizationStatus::restricted, true, AVAuthorizationStatus::restricted, false},
        {AVAuthorizationStatus::authorized, false, AVAuthorizationStatus::authorized, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // Status and request count belong to the process, so without a reset for each row the
        // second one would start settled and count two requests.
        resetProcessState();
        EXPECT_EQ(AVCaptureDevice::authorizationStatus(AVMediaType::video), AVAuthorizationStatus::notDetermined);
        if (c.before) {
            AVCaptureDevice::setAuthorizationStatusForTesting(*c.before);
        }
        AVCaptureDevice::setAccessAnswerForTesting(c.answer);
        std::atomic<int> answers = 0;
        // Both flags start at the opposite of what is expected, so a handler that never wrote them
        // could not pass.
        std::atomic<bool> granted = !c.granted, onMain = true;
        // The handler runs on another thread and writes locals by reference, so the test has to
        // wait for it. The counter is raised last: once it reads 1, the other two values are
        // already written.
        AVCaptureDevice::requestAccess(AVMediaType::video, [&](bool value) {
            granted = value;
            onMain = Thread::isMainThread();
            ++answers;
        });
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return answers == 1; }, kRealTimeBound));
        EXPECT_EQ(granted, c.granted);
        EXPECT_FALSE(onMain);
        EXPECT_EQ(AVCaptureDevice::authorizationStatus(AVMediaType::video), c.after);
        // The request is counted even in the rows whose status was settled before it.
        EXPECT_EQ(AVCaptureDevice::accessRequestsForTesting(), 1);
    }

    // The status settles when the person answers, not when asked.
    resetProcessState();
    // Manual mode holds the answer back until it is run below, which leaves a moment to read the
    // status between asking and answering.
    DispatchQueue::setManualGlobalExecutionForTesting(true);
    // A null handler is allowed and the answer still settles the status. With nothing scripted
    // since the reset, access is granted.
    AVCaptureDevice::requestAccess(AVMediaType::video, nullptr);
    EXPECT_EQ(AVCaptureDevice::authorizationStatus(AVMediaType::video), AVAuthorizationStatus::notDetermined);
    DispatchQueue::runPendingGlobalWorkForTesting();
    EXPECT_EQ(AVCaptureDevice::authorizationStatus(AVMediaType::video), AVAuthorizationStatus::authorized);
}

TEST_F(CameraTest, TheCameraInputIsRefusedWithoutCameraAccessOrWhenTheCameraFails)
{
    struct Case {
        const char* name;
        // Runs after the reset and before the device is looked up, so that an absent camera is
        // already absent at the lookup.
        std::function<void()> arrange;
        bool made;
    };
    // Of the statuses, only denied and restricted refuse the input. An undetermined or unknown
    // status still yields one, and reading is held back later, as the test of missing access
    // shows.
    const Case cases[] = {
        {"not determined", [] {}, true},
        {"authorized", [] { AVCaptureDevice::setAuthorizationStatusForTesting(AVAuthorizationStatus::authorized); },
         true},
        {"unknown status", [] { AVCaptureDevice::setAuthorizationStatusForTesting(AVAuthorizationStatus::unknown); },
         true},
        {"denied", [] { AVCaptureDevice::setAuthorizationStatusForTesting(AVAuthorizationStatus::denied); }, false},
        {"restricted", [] { AVCaptureDevice::setAuthorizationStatusForTesting(AVAuthorizationStatus::restricted); },
         false},
        {"camera fails", [] { AVCaptureDevice::setInputFailsForTesting(true); }, false},
        {"no camera", [] { AVCaptureDevice::setCameraAbsentForTesting(true); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetProcessState();
        c.arrange();
        auto camera = AVCaptureDevice::defaultDevice(AVMediaType::video);
        EXPECT_EQ(AVCaptureDeviceInput::withDevice(camera) != nullptr, c.made);
    }
    resetProcessState();
    // Repeated lookups compare equal, so callers may fetch the device again instead of keeping it.
    // There is none for audio.
    EXPECT_EQ(AVCaptureDevice::defaultDevice(AVMediaType::video), AVCaptureDevice::defaultDevice(AVMediaType::video));
    EXPECT_FALSE(AVCaptureDevice::defaultDevice(AVMediaType::audio));
}

TEST_F(CameraTest, SessionsRefuseWhatTheyCannotTakeWithALogLine)
{
    auto camera = AVCaptureDevice::defaultDevice(AVMediaType::video);
    auto input = AVCaptureDeviceInput::withDevice(camera);
    auto shared = make<AVCaptureMetadataOutput>();
    auto first = make<AVCaptureSession>();
    // An output can be in one session at a time, so from here on the second session has to turn it
    // down.
    first->addOutput(shared);

    // The capture begins after the first session is set up, so only the refusals below are
    // counted.
    SystemLogCapture log;
    auto session = make<AVCaptureSession>();
    EXPECT_FALSE(session->canAddOutput(shared)); // it belongs to the first session
    session->addOutput(shared);
    AVCaptureSession::setRefusesInputsForTesting(true);
    AVCaptureSession::setRefusesOutputsForTesting(true);
    EXPECT_FALSE(session->canAddInput(input));
    EXPECT_FALSE(session->canAddOutput(make<AVCaptureMetadataOutput>()));
    session->addInput(input);
    EXPECT_THAT(session->inputs(), IsEmpty());
    EXPECT_THAT(session->outputs(), IsEmpty());
    // One line each for the refused addOutput and the refused addInput. Asking with canAddInput or
    // canAddOutput logs nothing.
    EXPECT_EQ(log.lines().size(), 2u);

    AVCaptureSession::setRefusesInputsForTesting(false);
    EXPECT_TRUE(session->canAddInput(input));
    session->addInput(input);
    EXPECT_FALSE(session->canAddInput(input)); // once
    // Live sessions are listed in the order they were made.
    EXPECT_THAT(AVCaptureSession::liveSessionsForTesting(), ElementsAre(first, session));
}

TEST_F(CameraTest, StartAndStopFromAnyThreadAnyNumberOfTimes)
{
    auto session = scannerSession();
    // Holding global work back keeps both starts queued, so the session can be seen not running
    // although they were already dispatched.
    DispatchQueue::setManualGlobalExecutionForTesting(true);
    DispatchQueue::global().async([session] { session->startRunning(); });
    DispatchQueue::global().async([session] { session->startRunning(); });
    EXPECT_FALSE(session->isRunning());
    // Leaving manual mode lets the two queued starts go ahead on worker threads. The wait counts
    // recorded calls, because isRunning() could already be true after the first.
    DispatchQueue::setManualGlobalExecutionForTesting(false);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return session->callsForTesting().size() == 2; }, kRealTimeBound));
    EXPECT_TRUE(session->isRunning());
    session->stopRunning();
    session->stopRunning();
    EXPECT_FALSE(session->isRunning());
    // The flag in each call tells whether it came on the main thread: false for the starts from
    // the global queue, true for the stops made here. Repeated calls are recorded too, though they
    // do not change the state.
    EXPECT_THAT(session->callsForTesting(),
                ElementsAre(AVCaptureSessionCall{"startRunning", false}, AVCaptureSessionCall{"startRunning", false},
                            AVCaptureSessionCall{"stopRunning", true}, AVCaptureSessionCall{"stopRunning", true}));
}

TEST_F(CameraTest, ARunningCameraReportsTheFirstQRCodeOfEachPictureOnTheDelegatesQueue)
{
    // With access undetermined the input would still be made, but no picture would be read.
    AVCaptureDevice::setAuthorizationStatusForTesting(AVAuthorizationStatus::authorized);
    auto session = scannerSession();
    // A picture in view before the start is read at the start.
    AVCaptureDevice::setPictureForTesting(qr_fixtures::sharpImage("https://h5.vorlix.app/f2f?t=0A1B"));
    session->startRunning();
    EXPECT_THAT(delegate->reports, IsEmpty()); // handed to the main queue
    RunLoop::main().runUntilIdle();
    ASSERT_EQ(delegate->reports.size(), 1u);
    EXPECT_EQ(delegate->reports[0].type, AVMetadataObjectType::qr);
    EXPECT_EQ(delegate->reports[0].text, "https://h5.vorlix.app/f2f?t=0A1B");
    EXPECT_TRUE(delegate->reports[0].onMainThread);

    // Each new picture is read while running: of two codes only the detector's first, a code of
    // bytes without its text, a picture without code not at all.
    AVCaptureDevice::setPictureForTesting(
        qr_fixtures::sideBySide({qr_fixtures::sharpImage("left"), qr_fixtures::sharpImage("right")}));
    // These three bytes are not valid UTF-8, so the code is found and reported, but its text is
    // none.
    AVCaptureDevice::setPictureForTesting(qr_fixtures::sharpImage(Data{0xFF, 0xFE, 0x80}));
    AVCaptureDevice::setPictureForTesting(UIImage::filled(UIColor::white(), {300, 300}, 1));
    AVCaptureDevice::setPictureForTesting(qr_fixtures::sharpImage("收款码"));
    // All four pictures were set before the loop ran, and each one with a code still gives its
    // report, so a picture is read when it is set and not when the queue drains. Three of them add
    // to the first report, making four.
    RunLoop::main().runUntilIdle();
    EXPECT_THAT(delegate->texts(),
                ElementsAre("https://h5.vorlix.app/f2f?t=0A1B", "right", std::nullopt, "收款码"));

    // Stopped, nothing is read.
    session->stopRunning();
    AVCaptureDevice::setPictureForTesting(qr_fixtures::sharpImage("after the stop"));
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(delegate->reports.size(), 4u);
}

TEST_F(CameraTest, NothingIsReadWithoutAccessInputOrQRCodesAskedFor)
{
    struct Case {
        const char* name;
        bool authorized; // before the input is made
        std::function<void()> arrange;
    };
    // Each row takes away one thing that reading needs, while the rest of the set-up stays as a
    // scanner would do it.
    const Case cases[] = {
        {"access not determined", false, [] {}},
        {"access denied after the input was made", true,
         [] { AVCaptureDevice::setAuthorizationStatusForTesting(AVAuthorizationStatus::denied); }},
        {"outputs refused", true, [] { AVCaptureSession::setRefusesOutputsForTesting(true); }},
        {"inputs refused", true, [] { AVCaptureSession::setRefusesInputsForTesting(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetProcessState();
        // The delegate belongs to the fixture and outlives a row, so a report in one row would
        // otherwise count against the next.
        delegate->reports.clear();
        if (c.authorized) {
            AVCaptureDevice::setAuthorizationStatusForTesting(AVAuthorizationStatus::authorized);
        }
        // An input is made in every row, even with access undetermined, so an empty result is
        // never due to a missing input object.
        auto input = AVCaptureDeviceInput::withDevice(AVCaptureDevice::defaultDevice(AVMediaType::video));
        // Arranged after the input exists, so a denial comes too late for withDevice() to refuse
        // and has to be noticed when the camera is read.
        c.arrange();
        auto session = make<AVCaptureSession>();
        session->addInput(input);
        auto out = make<AVCaptureMetadataOutput>();
        // Where outputs are refused, this one stays outside the session, so the types set below
        // are refused as well.
        session->addOutput(out);
        out->setMetadataObjectsDelegate(delegate, DispatchQueue::main());
        out->setMetadataObjectTypes({AVMetadataObjectType::qr});
        session->startRunning();
        AVCaptureDevice::setPictureForTesting(qr_fixtures::sharpImage("unseen"));
        // Reports travel through the main queue, so without draining it the check would pass even
        // with a report on its way.
        RunLoop::main().runUntilIdle();
        EXPECT_THAT(delegate->reports, IsEmpty());
    }
}

TEST_F(CameraTest, CodeTypesSetBeforeTheOutputJoinsASessionAreRefused)
{
    AVCaptureDevice::setAuthorizationStatusForTesting(AVAuthorizationStatus::authorized);
    auto session = make<AVCaptureSession>();
    session->addInput(AVCaptureDeviceInput::withDevice(AVCaptureDevice::defaultDevice(AVMediaType::video)));
    auto early = make<AVCaptureMetadataOutput>();
    early->setMetadataObjectsDelegate(delegate, DispatchQueue::main());
    // An output offers no code types until a session has taken it.
    EXPECT_THAT(early->availableMetadataObjectTypes(), IsEmpty());
    SystemLogCapture log;
    early->setMetadataObjectTypes({AVMetadataObjectType::qr});
    EXPECT_THAT(log.lines(), ElementsAre(::testing::HasSubstr("org.iso.QRCode")));
    session->addOutput(early);
    // Joining the session does not bring back the refused request, so the types must be set again
    // afterwards.
    EXPECT_THAT(early->metadataObjectTypes(), IsEmpty());
    EXPECT_THAT(early->availableMetadataObjectTypes(), ::testing::Contains(AVMetadataObjectType::qr));

    session->startRunning();
    AVCaptureDevice::setPictureForTesting(qr_fixtures::sharpImage("types set too early"));
    RunLoop::main().runUntilIdle();
    EXPECT_THAT(delegate->reports, IsEmpty());

    // A running session accepts types without a restart. The picture set before is not reported
    // afterwards, only the next one is.
    early->setMetadataObjectTypes({AVMetadataObjectType::qr});
    AVCaptureDevice::setPictureForTesting(qr_fixtures::sharpImage("types set after"));
    RunLoop::main().runUntilIdle();
    EXPECT_THAT(delegate->texts(), ElementsAre("types set after"));
}

TEST_F(CameraTest, DeliveringTwiceQueuesBothReportsBeforeTheFirstCanStopTheSession)
{
    AVCaptureDevice::setAuthorizationStatusForTesting(AVAuthorizationStatus::authorized);
    auto session = scannerSession();
    // From here the first report stops the session from inside the delegate, on the main queue.
    delegate->stopAtReport = session;
    session->startRunning();

    AVCaptureDevice::setPictureForTesting(qr_fixtures::sharpImage("once"));
    RunLoop::main().runUntilIdle();
    EXPECT_THAT(delegate->texts(), ElementsAre("once"));
    EXPECT_FALSE(session->isRunning());

    // Started again with the code still in view, the camera reads it again: twice now.
    delegate->reports.clear();
    // Both reports are queued before either runs, so the stop made by the first cannot withdraw
    // the second. A scanner must therefore expect another report after it has stopped the session.
    AVCaptureMetadataOutput::setDeliversTwiceForTesting(true);
    session->startRunning();
    RunLoop::main().runUntilIdle();
    EXPECT_THAT(delegate->texts(), ElementsAre("once", "once"));
    EXPECT_FALSE(session->isRunning());
}

TEST_F(CameraTest, ThePreviewShowsWhatTheCameraSeesWhileTheSessionRuns)
{
    AVCaptureDevice::setAuthorizationStatusForTesting(AVAuthorizationStatus::authorized);
    auto session = scannerSession();
    // A wide picture: red left half, blue right half.
    AVCaptureDevice::setPictureForTesting(graphics::renderImage({200, 100}, 1, [](CGContext& context) {
        context.fillRect({0, 0, 100, 100}, UIColor::fromRGB(0xFF0000));
        context.fillRect({100, 0, 100, 100}, UIColor::fromRGB(0x0000FF));
    }));
    auto preview = make<AVCaptureVideoPreviewLayer>(session);
    // The square frame differs in shape from the 2:1 picture, so filling and fitting give
    // different results.
    preview->setFrame({0, 0, 100, 100});
    // Renders the layer anew on each call, so every check sees the current gravity and running
    // state.
    auto colorAt = [&](int x, int y) { return graphics::renderLayerImage(*preview, 1)->colorAt(x, y); };

    EXPECT_EQ(colorAt(50, 50).alphaComponent(), 0); // not running
    session->startRunning();
    // Filling takes the larger scale, 100/100 = 1, and cuts 50 from each side: x = 10 shows
    // picture column 60, which is red, and x = 90 shows column 140, which is blue.
    preview->videoGravity = AVLayerVideoGravity::resizeAspectFill; // 200 × 100, centred, clipped
    EXPECT_EQ(colorAt(10, 50), UIColor::fromRGB(0xFF0000));
    EXPECT_EQ(colorAt(90, 50), UIColor::fromRGB(0x0000FF));
    // Close to the top edge, this point would be empty if the picture were fitted instead of
    // filled.
    EXPECT_EQ(colorAt(10, 2), UIColor::fromRGB(0xFF0000));
    // Fitting takes the smaller scale, 100/200 = 0.5, so the picture covers rows 25 to 75. Row 10
    // lies outside and stays transparent, while x = 10 shows picture column 20 and x = 90 shows
    // column 180.
    preview->videoGravity = AVLayerVideoGravity::resizeAspect; // 100 × 50, centred
    EXPECT_EQ(colorAt(50, 10).alphaComponent(), 0);
    EXPECT_EQ(colorAt(10, 50), UIColor::fromRGB(0xFF0000));
    EXPECT_EQ(colorAt(90, 50), UIColor::fromRGB(0x0000FF));
}
