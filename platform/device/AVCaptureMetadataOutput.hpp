#pragma once
// The output of a capture session that reports codes the camera reads
// (AVCaptureMetadataOutput), and the interface of its delegate.
//
//     auto output = make<AVCaptureMetadataOutput>();
//     if (session->canAddOutput(output)) {
//         session->addOutput(output);
//         output->setMetadataObjectsDelegate(sharedOf(this), DispatchQueue::main());
//         output->setMetadataObjectTypes({AVMetadataObjectType::qr}); // after adding: see below
//     }
//
// Each time the camera reads a picture holding a QR code (AVCaptureDevice::setPictureForTesting)
// while the session runs with the camera's input and access is granted, an output asked for QR
// codes reports one object: the first code in the detector's order. Reports are handed to the
// delegate's queue and arrive even if the session stops before they run.
#include "platform/device/AVMetadataObject.hpp"
#include "platform/foundation/DispatchQueue.hpp"
#include "platform/foundation/Object.hpp"

#include <memory>
#include <mutex>
#include <vector>

class AVCaptureMetadataOutput;
class AVCaptureSession;

class AVCaptureMetadataOutputObjectsDelegate {
public:
    virtual ~AVCaptureMetadataOutputObjectsDelegate() = default;
    // The objects read from one frame (metadataOutput(_:didOutput:from:); the connection is left
    // out: nothing reads it).
    virtual void metadataOutput(AVCaptureMetadataOutput& output,
                                const std::vector<std::shared_ptr<AVMetadataObject>>& metadataObjects) = 0;
};

class AVCaptureMetadataOutput : public NSObject {
public:
    AVCaptureMetadataOutput() = default;

    // The delegate is held weakly; its reports are handed to `queue` (the main queue, or a queue
    // the caller keeps alive).
    void setMetadataObjectsDelegate(const std::shared_ptr<AVCaptureMetadataOutputObjectsDelegate>& delegate,
                                    DispatchQueue& queue);
    std::shared_ptr<AVCaptureMetadataOutputObjectsDelegate> metadataObjectsDelegate() const;

    // The kinds the output can report: every kind once it belongs to a session that has the
    // camera's input, none before.
    std::vector<AVMetadataObjectType> availableMetadataObjectTypes() const;
    // The kinds to report. A kind that is not available is refused (the platform raises an
    // exception) with one NSLog line, and the kinds stay as they were: so they are set after the
    // output is added to a session with an input.
    void setMetadataObjectTypes(const std::vector<AVMetadataObjectType>& types);
    std::vector<AVMetadataObjectType> metadataObjectTypes() const;

    // Test hook (forgotten by resetProcessState()): every read is reported twice, both reports
    // handed to the queue before the first runs, as a camera that reads the next frame before
    // the session is stopped.
    static void setDeliversTwiceForTesting(bool twice);

private:
    friend class AVCaptureSession;

    // Reports one read to the delegate's queue, when QR codes were asked for.
    void report(const std::shared_ptr<AVMetadataObject>& object);

    mutable std::mutex mutex_;
    std::weak_ptr<AVCaptureMetadataOutputObjectsDelegate> delegate_;
    DispatchQueue* queue_ = nullptr;
    std::vector<AVMetadataObjectType> types_;
    std::weak_ptr<AVCaptureSession> session_;
};
