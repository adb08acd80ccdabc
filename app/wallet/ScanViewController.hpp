#pragma once
// The full-screen QR scanner: the live camera picture above a bottom bar ("Photo Album", "My
// Code"), a back button at the top left, no navigation bar. Made without arguments and pushed;
// the opener may set `scanResultBlock` first.
//
// With `scanResultBlock` the text read is handed to the block exactly as read, and the scanner
// pops itself; nothing is interpreted. Without it the scanner acts on scanOutcome(text): a
// receive code looks the payee up (GET "/user/info/profile" under an indicator on the view) and,
// when the answer carries a payee whose id is above 0 while the scanner still exists, pushes the
// transfer confirmation with the code's amount and currency and leaves the stack; a web address
// opens in the in-app browser, any other text as a page that shows it escaped (the scanner
// leaves the stack in both). A refused or failed look-up (an unknown user, no answer) is told
// once on the view (answerFailureText) and the camera starts again; it passes over that same
// code from then on (no second look-up, no second message) and handles any other.
// Every handled text is logged between two lines of 37 hyphens.
//
// The camera: the session is made once, when the view loads, whatever the camera permission
// (denied, restricted or refused at the prompt: the toast camera_Access; another status: no
// toast). A set-up step that fails logs its line and leaves the session without a preview.
// Starts go to a global queue holding the session alone (after the set-up, and on appearing
// when it is not running); stops run on the main queue (on disappearing, after every camera
// report, at every picture from the album) and when the scanner is released. The first camera
// report with a text is handled once: later reports are dropped until the camera starts again
// (on appearing, or after an album picture without a code).
//
// The album: one picture from the picker; every QR code in it is logged ("识别到二维码: " and
// its text) and the first one's text is handled. A picture without a code toasts
// no_Code_Detected and starts the camera again; one that cannot be read, or a code without
// text, does nothing more.
#include "app/base/controller/BaseViewController.hpp"
#include "platform/device/AVCaptureMetadataOutput.hpp"

#include <functional>
#include <memory>
#include <string>

class AVCaptureSession;
class AVCaptureVideoPreviewLayer;
class ScanCodeActionView;
class UIImage;
struct ReceiveCodeRequest;

class ScanViewController : public BaseViewController, public AVCaptureMetadataOutputObjectsDelegate {
public:
    std::function<void(const std::string&)> scanResultBlock;

    ~ScanViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

    void metadataOutput(AVCaptureMetadataOutput& output,
                        const std::vector<std::shared_ptr<AVMetadataObject>>& metadataObjects) override;

private:
    void setupViews();
    void handleResult(const std::string& text);
    void lookUp(const std::string& text, const ReceiveCodeRequest& request);
    void scan();
    void checkCameraAuthorization();
    void scan(const UIImage& image);
    void startRunning();
    void stopRunning();

    std::shared_ptr<AVCaptureSession> captureSession_;
    std::shared_ptr<AVCaptureVideoPreviewLayer> previewLayer_;
    std::shared_ptr<ScanCodeActionView> actionView_;
    bool handling_ = false; // a camera report is being handled: drop further ones
    std::string refusedText_; // the code of the last refused look-up: the camera passes over it
};
