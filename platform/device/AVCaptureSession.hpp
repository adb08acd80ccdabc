#pragma once
// A capture session (AVCaptureSession): joins the camera's input to outputs and runs them.
//
//     auto session = make<AVCaptureSession>();
//     if (session->canAddInput(input)) session->addInput(input);
//     DispatchQueue::global().async([session] { session->startRunning(); });
//     session->stopRunning();
//
// startRunning() and stopRunning() may be called from any thread, any number of times: a
// running session stays running, a stopped one stays stopped. Starting with the camera's input
// while a picture is in view reads that picture at once (AVCaptureDevice::setPictureForTesting);
// so does putting a picture in view while running.
//
// Test hooks (forgotten by resetProcessState()): sessions that refuse inputs or outputs, the
// sessions alive now, and each session's record of its start and stop calls.
#include "platform/device/AVCaptureDeviceInput.hpp"
#include "platform/device/AVCaptureMetadataOutput.hpp"
#include "platform/foundation/Object.hpp"
#include "platform/ui/core/UIImage.hpp"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

// One call of startRunning() or stopRunning(), and whether it ran on the main thread.
struct AVCaptureSessionCall {
    std::string name;
    bool onMainThread = false;

    bool operator==(const AVCaptureSessionCall&) const = default;
};

class AVCaptureSession : public NSObject {
public:
    AVCaptureSession() = default;

    // An input can be added once, unless sessions refuse inputs. Adding one that cannot be
    // added is refused (the platform raises an exception) with one NSLog line.
    bool canAddInput(const std::shared_ptr<AVCaptureDeviceInput>& input) const;
    void addInput(const std::shared_ptr<AVCaptureDeviceInput>& input);
    // An output belongs to one session at most, unless sessions refuse outputs; refused as above.
    bool canAddOutput(const std::shared_ptr<AVCaptureMetadataOutput>& output) const;
    void addOutput(const std::shared_ptr<AVCaptureMetadataOutput>& output);
    std::vector<std::shared_ptr<AVCaptureDeviceInput>> inputs() const;
    std::vector<std::shared_ptr<AVCaptureMetadataOutput>> outputs() const;

    void startRunning();
    void stopRunning();
    bool isRunning() const;

    // Test hooks.
    static void setRefusesInputsForTesting(bool refuses);
    static void setRefusesOutputsForTesting(bool refuses);
    // The sessions alive now, oldest first (a screen's private session, for instance).
    static std::vector<std::shared_ptr<AVCaptureSession>> liveSessionsForTesting();
    // Every start and stop call so far, oldest first.
    std::vector<AVCaptureSessionCall> callsForTesting() const;

protected:
    void initialize() override;

private:
    friend class AVCaptureDevice;
    friend class AVCaptureMetadataOutput;

    // Whether the session has an input on the camera.
    bool hasCameraInput() const;
    // The camera reads `picture`: when the session runs with the camera's input and access is
    // granted, its first QR code goes to the outputs.
    void look(const UIImage& picture);

    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<AVCaptureDeviceInput>> inputs_;
    std::vector<std::shared_ptr<AVCaptureMetadataOutput>> outputs_;
    bool running_ = false;
    std::vector<AVCaptureSessionCall> calls_;
};
