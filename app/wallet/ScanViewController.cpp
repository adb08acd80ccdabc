/*
 * Scans QR codes with the camera or from a picked photo and acts on the text found. Camera reports
 * enter at metadataOutput and photos at scan(image); both lead to handleResult, which gives the
 * text to the opener, opens a page or looks up a payee. The two ways in share handling_, which is
 * set when a text is taken and cleared when scanning starts again, and refusedText_, the last text
 * whose payee lookup failed. The session runs only while it is wanted: leaving the screen stops it
 * and coming back starts it.
 */
#include "app/wallet/ScanViewController.hpp"

#include "app/base/fullscreen/UIViewControllerFullScreen.hpp"
#include "app/extensions/Chain.hpp"
#include "app/extensions/CommonLog.hpp"
#include "app/extensions/CommonNavigation.hpp"
#include "app/extensions/CommonPhotos.hpp"
#include "app/extensions/CommonWindowToast.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "app/extensions/UIViewControllerNavigation.hpp"
#include "app/extensions/UIViewLoading.hpp"
#include "app/extensions/UIViewToast.hpp"
#include "app/network/API.hpp"
#include "app/resources/R.hpp"
#include "app/shell/web/WebViewController.hpp"
#include "app/tools/OperationResult.hpp"
#include "app/wallet/ScanCodeActionView.hpp"
#include "app/wallet/ScanOutcome.hpp"
#include "app/wallet/TransferConfirmViewController.hpp"
#include "app/wallet/model/TransferModel.hpp"
#include "platform/device/AVCaptureDevice.hpp"
#include "platform/device/AVCaptureDeviceInput.hpp"
#include "platform/device/AVCaptureSession.hpp"
#include "platform/device/AVCaptureVideoPreviewLayer.hpp"
#include "platform/device/AVMetadataObject.hpp"
#include "platform/foundation/DispatchQueue.hpp"
#include "platform/graphics/QRCodeDetector.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

namespace {

const std::string kRule(37, '-');

void print(const std::string& line)
{
    Common::LOG(LogLevel::info, line);
}

} // namespace

ScanViewController::~ScanViewController()
{
    // There is no session yet when the view was never loaded.
    if (captureSession_) {
        captureSession_->stopRunning();
    }
}

void ScanViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    handlePrefersNavigationBarHidden(*this, true);
    setupViews();
    // This only tells the user about refused access; scan() follows whatever the status is.
    checkCameraAuthorization();
    scan();
}

void ScanViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    // Returning from another screen finds the session stopped by viewWillDisappear; startRunning
    // also clears handling_, so codes are taken again.
    if (captureSession_ && !captureSession_->isRunning()) {
        startRunning();
    }
}

void ScanViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    stopRunning();
}

void ScanViewController::viewDidLayoutSubviews()
{
    BaseViewController::viewDidLayoutSubviews();
    // The preview ends where the bar begins: on a screen 800 points high with a bar of 200 it gets
    // 600. There is no layer when scan() returned early, for example without a camera.
    if (previewLayer_) {
        previewLayer_->setFrame(CGRect{0, 0, screenWidth(), screenHeight() - actionView_->frame().size.height});
    }
}

void ScanViewController::setupViews()
{
    auto back = chain<UIButton>()
                    .normalImage(RI::icon_back_alpha())
                    .action([weak = weakOf(this)](UIControl&) {
                        if (auto self = weak.lock()) {
                            pop(*self);
                        }
                    })
                    .asChildOf(*view());
    actionView_ = make<ScanCodeActionView>();
    // The bar belongs to this screen and keeps this closure, so a strong capture would be a cycle.
    // The inner closure waits for the picker and may outlast the screen, hence a second lock
    // there.
    actionView_->albumAction = [weak = weakOf(this)] {
        Common::showImagePicker(nullptr, 1, [weak](const std::vector<std::shared_ptr<UIImage>>& images) {
            auto self = weak.lock();
            if (self && !images.empty()) {
                self->scan(*images.front());
            }
        });
    };
    view()->addSubview(actionView_);

    std::shared_ptr<UIView>(back)->snp().makeConstraints([](ConstraintMaker& make) {
        make.width().height().equalTo(44);
        make.top().equalToSuperview().offset(statusBarHeight());
        make.left().equalToSuperview().offset(24);
    });
    actionView_->snp().makeConstraints([](ConstraintMaker& make) { make.left().right().bottom().equalToSuperview(); });
}

void ScanViewController::checkCameraAuthorization()
{
    switch (AVCaptureDevice::authorizationStatus(AVMediaType::video)) {
    case AVAuthorizationStatus::notDetermined:
        // The answer to an access request can arrive off the main queue, so the toast is sent
        // there.
        AVCaptureDevice::requestAccess(AVMediaType::video, [](bool granted) {
            if (!granted) {
                DispatchQueue::main().async([] { Common::showToast(RS::camera_Access()); });
            }
        });
        break;
    case AVAuthorizationStatus::restricted:
    case AVAuthorizationStatus::denied:
        Common::showToast(RS::camera_Access());
        break;
    case AVAuthorizationStatus::authorized:
    case AVAuthorizationStatus::unknown: // a status of a later system: set up as for the others
        break;
    }
}

void ScanViewController::scan()
{
    // The session is made before the checks, so after an early return it exists without a preview
    // layer. Code that needs the layer has to test previewLayer_ and not the session.
    captureSession_ = make<AVCaptureSession>();
    const auto device = AVCaptureDevice::defaultDevice(AVMediaType::video);
    if (!device) {
        print("无法访问相机");
        return;
    }
    const auto input = AVCaptureDeviceInput::withDevice(device);
    if (!input) {
        print("无法创建视频输入");
        return;
    }
    if (!captureSession_->canAddInput(input)) {
        print("无法添加视频输入到会话中");
        return;
    }
    captureSession_->addInput(input);
    const auto output = make<AVCaptureMetadataOutput>();
    if (!captureSession_->canAddOutput(output)) {
        print("无法添加元数据输出到会话中");
        return;
    }
    // The output joins the session before its object types are set, because the types it can offer
    // depend on the session's input; asking for QR codes earlier would fail. Reports are delivered
    // on the main queue, so metadataOutput can use handling_ and the views without a lock.
    captureSession_->addOutput(output);
    output->setMetadataObjectsDelegate(std::shared_ptr<AVCaptureMetadataOutputObjectsDelegate>(sharedOf(this)),
                                       DispatchQueue::main());
    output->setMetadataObjectTypes({AVMetadataObjectType::qr});

    previewLayer_ = make<AVCaptureVideoPreviewLayer>(captureSession_);
    previewLayer_->videoGravity = AVLayerVideoGravity::resizeAspectFill;
    previewLayer_->setFrame(view()->layer()->bounds());
    // Index 0 puts the preview beneath the back button and the bar, which setupViews has already
    // added.
    view()->layer()->insertSublayer(previewLayer_, 0);
    startRunning();
}

void ScanViewController::startRunning()
{
    handling_ = false;
    // Starting a session blocks until it runs, so it is done off the main queue. The closure holds
    // the session itself and not the screen, which may go away meanwhile.
    DispatchQueue::global().async([session = captureSession_] { session->startRunning(); });
}

void ScanViewController::stopRunning()
{
    if (captureSession_) {
        captureSession_->stopRunning();
    }
}

void ScanViewController::metadataOutput(AVCaptureMetadataOutput&,
                                        const std::vector<std::shared_ptr<AVMetadataObject>>& metadataObjects)
{
    // Only the first object of a report counts; the cast gives null for one that is not a
    // machine-readable code.
    const auto code = metadataObjects.empty()
                          ? nullptr
                          : std::dynamic_pointer_cast<AVMetadataMachineReadableCodeObject>(metadataObjects.front());
    if (code && code->stringValue() && *code->stringValue() == refusedText_) {
        return; // told once already: the camera looks on for another code
    }
    // Reports already queued may still arrive after the first code was taken; handling_ keeps them
    // from handling it a second time.
    if (code && code->stringValue() && !handling_) {
        handling_ = true;
        handleResult(*code->stringValue());
    }
    stopRunning();
}

void ScanViewController::scan(const UIImage& image)
{
    // The camera stops first, so that it does not report a code of its own while the photo is
    // being read.
    stopRunning();
    const auto features = graphics::detectQRCodes(image);
    if (!features) {
        return;
    }
    // A photo without a code gives the scanner back to the camera, with handling_ cleared so that
    // the next code is taken.
    if (features->empty()) {
        Common::showToast(RS::no_Code_Detected());
        handling_ = false;
        if (captureSession_) {
            captureSession_->startRunning();
        }
        return;
    }
    for (const auto& feature : *features) {
        print("识别到二维码: " + feature.messageString.value_or(""));
    }
    // Of several codes in a photo only the first is acted on; the others are just logged.
    // refusedText_ is not consulted here, so picking a photo of a refused code looks its payee up
    // again.
    if (const auto& text = features->front().messageString) {
        handling_ = true;
        handleResult(*text);
    }
}

void ScanViewController::handleResult(const std::string& text)
{
    print(kRule);
    print(text);
    print(kRule);
    // An opener that asked for the text gets it as read, before any sorting into outcomes, so even
    // a receive code starts no lookup here.
    if (scanResultBlock) {
        scanResultBlock(text);
        pop(*this);
        return;
    }
    const auto outcome = scanOutcome(text);
    if (const auto* request = std::get_if<ReceiveCodeRequest>(&outcome)) {
        lookUp(text, *request);
        return;
    }
    if (const auto* url = std::get_if<URL>(&outcome)) {
        Common::push(make<WebViewController>(*url, ""));
    } else {
        // The other two outcomes are ruled out by now, so std::get cannot throw.
        Common::push(make<WebViewController>(std::get<ScannedTextPage>(outcome).html, ""));
    }
    // The page is pushed first and this screen then taken out from under it, so going back skips
    // the scanner.
    removeCurrentInStack(*this);
}

void ScanViewController::lookUp(const std::string& text, const ReceiveCodeRequest& request)
{
    showLoading(view());
    // The request and the text are captured by value, since the caller's references are gone when
    // the answer comes. The weak capture lets the user leave meanwhile; the answer is then
    // dropped.
    API::userInfoProfile(std::to_string(request.userId))
        .apiRequest<TransferModel>([weak = weakOf(this), request, text](const APIModel<TransferModel>& model,
                                                                        std::int64_t code, const std::string& msg) {
            auto self = weak.lock();
            if (!self) {
                return;
            }
            hideLoading(self->view());
            const auto payee = answeredPayee(model, code);
            if (!payee) {
                showToast(self->view(), answerFailureText(code, msg));
                // Stored before the camera starts again: the same code is probably still in view
                // and would otherwise repeat the lookup and the toast with each report.
                self->refusedText_ = text;
                self->startRunning(); // the next code may be the right one
                return;
            }
            auto confirm = make<TransferConfirmViewController>();
            // The payee comes from the answer, the amount and currency from the scanned code,
            // where either may be absent.
            confirm->transfer = *payee;
            confirm->amount = request.amount;
            confirm->currency = request.currency;
            push(*self, confirm);
            removeCurrentInStack(*self);
        });
}
