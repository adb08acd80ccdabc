/*
 * Turns a picture seen by the camera into a QR code report for the outputs joined to a running
 * session. A picture goes through look(), which checks the running flag, the input and the camera
 * permission before it detects codes. Each session guards its lists, flag and call record with
 * mutex_. A process-wide registry with a mutex of its own holds the refusal switches and weak
 * references to the sessions.
 */
#include "platform/device/AVCaptureSession.hpp"

#include "platform/foundation/ProcessState.hpp"
#include "platform/foundation/SystemLog.hpp"
#include "platform/foundation/Thread.hpp"
#include "platform/graphics/QRCodeDetector.hpp"

#include <algorithm>

namespace {

// The references are weak so that being listed here does not keep a session alive.
struct Registry {
    std::mutex mutex;
    std::vector<std::weak_ptr<AVCaptureSession>> sessions;
    bool refusesInputs = false;
    bool refusesOutputs = false;
};

Registry& registry()
{
    static Registry* instance = [] {
        auto* r = new Registry;
        // The registry is never deleted, so the pointer this callback holds stays valid. A reset
        // clears only the switches; sessions that outlive it stay listed.
        onResetProcessState([r] {
            std::lock_guard lock(r->mutex);
            r->refusesInputs = false;
            r->refusesOutputs = false;
        });
        return r;
    }();
    return *instance;
}

bool refusesInputs()
{
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    return r.refusesInputs;
}

bool refusesOutputs()
{
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    return r.refusesOutputs;
}

} // namespace

void AVCaptureSession::initialize()
{
    NSObject::initialize();
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    // Dropping dead entries at each new session keeps the list from growing with every session
    // ever made. Appending afterwards keeps it oldest first.
    std::erase_if(r.sessions, [](const auto& weak) { return weak.expired(); });
    r.sessions.push_back(weakOf(this));
}

bool AVCaptureSession::canAddInput(const std::shared_ptr<AVCaptureDeviceInput>& input) const
{
    if (!input || refusesInputs()) {
        return false;
    }
    std::lock_guard lock(mutex_);
    // Equality of shared pointers compares addresses, so two separate input objects on the same
    // device count as different inputs.
    return std::find(inputs_.begin(), inputs_.end(), input) == inputs_.end();
}

void AVCaptureSession::addInput(const std::shared_ptr<AVCaptureDeviceInput>& input)
{
    // The check must end before mutex_ is taken below: canAddInput() locks it too, and std::mutex
    // is not recursive.
    if (!canAddInput(input)) {
        NSLog("AVCaptureSession: cannot add the input %@", input ? input->device()->uniqueID() : "(none)");
        return;
    }
    std::lock_guard lock(mutex_);
    inputs_.push_back(input);
}

bool AVCaptureSession::canAddOutput(const std::shared_ptr<AVCaptureMetadataOutput>& output) const
{
    if (!output || refusesOutputs()) {
        return false;
    }
    std::lock_guard lock(output->mutex_);
    // Ownership is read from the output's weak reference, so an output whose session has been
    // destroyed can be added again.
    return output->session_.expired();
}

void AVCaptureSession::addOutput(const std::shared_ptr<AVCaptureMetadataOutput>& output)
{
    if (!canAddOutput(output)) {
        NSLog("AVCaptureSession: cannot add the output: %@",
              output ? "it belongs to a session, or sessions refuse outputs" : "none given");
        return;
    }
    {
        // The inner scope releases the output's lock before this session's lock is taken, so the
        // two are not held together here.
        std::lock_guard lock(output->mutex_);
        output->session_ = weakOf(this);
    }
    std::lock_guard lock(mutex_);
    outputs_.push_back(output);
}

std::vector<std::shared_ptr<AVCaptureDeviceInput>> AVCaptureSession::inputs() const
{
    std::lock_guard lock(mutex_);
    return inputs_;
}

std::vector<std::shared_ptr<AVCaptureMetadataOutput>> AVCaptureSession::outputs() const
{
    std::lock_guard lock(mutex_);
    return outputs_;
}

void AVCaptureSession::startRunning()
{
    bool started = false;
    {
        std::lock_guard lock(mutex_);
        calls_.push_back({"startRunning", Thread::isMainThread()});
        // The call is recorded even when the session already runs, but only the change from
        // stopped to running goes on to read the picture.
        started = !running_;
        running_ = true;
    }
    if (!started) {
        return;
    }
    // mutex_ is free again here, as it must be: look() calls isRunning(), which locks it.
    if (auto camera = AVCaptureDevice::defaultDevice(AVMediaType::video)) {
        if (auto picture = camera->currentPicture()) {
            look(*picture);
        }
    }
}

void AVCaptureSession::stopRunning()
{
    std::lock_guard lock(mutex_);
    calls_.push_back({"stopRunning", Thread::isMainThread()});
    running_ = false;
}

bool AVCaptureSession::isRunning() const
{
    std::lock_guard lock(mutex_);
    return running_;
}

bool AVCaptureSession::hasCameraInput() const
{
    // Inputs are made only on the camera, the one device there is.
    std::lock_guard lock(mutex_);
    return !inputs_.empty();
}

void AVCaptureSession::look(const UIImage& picture)
{
    if (!isRunning() || !hasCameraInput() ||
        AVCaptureDevice::authorizationStatus(AVMediaType::video) != AVAuthorizationStatus::authorized) {
        return;
    }
    auto features = graphics::detectQRCodes(picture);
    if (!features || features->empty()) {
        return;
    }
    // Only the first code found is reported, even if the picture shows several, and the outputs
    // share this one object.
    auto code = make<AVMetadataMachineReadableCodeObject>(AVMetadataObjectType::qr, features->front().messageString);
    // outputs() returns a copy, so the loop holds no lock while report() runs and a change to the
    // list cannot disturb it.
    for (const auto& output : outputs()) {
        output->report(code);
    }
}

void AVCaptureSession::setRefusesInputsForTesting(bool refuses)
{
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    r.refusesInputs = refuses;
}

void AVCaptureSession::setRefusesOutputsForTesting(bool refuses)
{
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    r.refusesOutputs = refuses;
}

std::vector<std::shared_ptr<AVCaptureSession>> AVCaptureSession::liveSessionsForTesting()
{
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    std::vector<std::shared_ptr<AVCaptureSession>> live;
    for (const auto& weak : r.sessions) {
        // lock() yields null for a destroyed session whose entry has not been pruned yet. The
        // returned pointers keep the others alive for the caller.
        if (auto session = weak.lock()) {
            live.push_back(std::move(session));
        }
    }
    return live;
}

std::vector<AVCaptureSessionCall> AVCaptureSession::callsForTesting() const
{
    std::lock_guard lock(mutex_);
    return calls_;
}
