/*
 * Filters the codes a session reads by the requested types and forwards them to a delegate on its
 * chosen queue. The members are accessed here under one mutex, which is released before calls to
 * the session or the queue. A report passes the type filter first, then needs a queue, and looks
 * for the delegate when the block runs.
 */
#include "platform/device/AVCaptureMetadataOutput.hpp"

#include "platform/device/AVCaptureSession.hpp"
#include "platform/foundation/ProcessState.hpp"
#include "platform/foundation/SystemLog.hpp"

#include <algorithm>
#include <atomic>

namespace {

std::atomic<bool>& deliversTwice()
{
    static std::atomic<bool>* twice = [] {
        // The flag is allocated once and not freed, so the pointer held by the reset hook stays
        // valid until the process ends.
        auto* flag = new std::atomic<bool>(false);
        onResetProcessState([flag] { flag->store(false); });
        return flag;
    }();
    return *twice;
}

const char* nameOf(AVMetadataObjectType type)
{
    switch (type) {
    case AVMetadataObjectType::qr:
        return "org.iso.QRCode";
    case AVMetadataObjectType::ean13:
        return "org.gs1.EAN-13";
    case AVMetadataObjectType::code128:
        return "org.iso.Code128";
    }
    return "unknown";
}

} // namespace

void AVCaptureMetadataOutput::setMetadataObjectsDelegate(
    const std::shared_ptr<AVCaptureMetadataOutputObjectsDelegate>& delegate, DispatchQueue& queue)
{
    std::lock_guard lock(mutex_);
    delegate_ = delegate;
    queue_ = &queue;
}

std::shared_ptr<AVCaptureMetadataOutputObjectsDelegate> AVCaptureMetadataOutput::metadataObjectsDelegate() const
{
    std::lock_guard lock(mutex_);
    return delegate_.lock();
}

std::vector<AVMetadataObjectType> AVCaptureMetadataOutput::availableMetadataObjectTypes() const
{
    std::shared_ptr<AVCaptureSession> session;
    {
        std::lock_guard lock(mutex_);
        session = session_.lock();
    }
    if (!session || !session->hasCameraInput()) {
        return {};
    }
    return {AVMetadataObjectType::qr, AVMetadataObjectType::ean13, AVMetadataObjectType::code128};
}

void AVCaptureMetadataOutput::setMetadataObjectTypes(const std::vector<AVMetadataObjectType>& types)
{
    // Asked before the lock below: availableMetadataObjectTypes() takes mutex_ itself, and one
    // thread must not lock a std::mutex twice. Without a session nothing is available, so {qr} is
    // refused and types_ stays; an empty list passes the loop and clears it.
    const auto available = availableMetadataObjectTypes();
    for (AVMetadataObjectType type : types) {
        if (std::find(available.begin(), available.end(), type) == available.end()) {
            NSLog("AVCaptureMetadataOutput: the type %@ is not available; add the output to a session with an input "
                  "first",
                  nameOf(type));
            return;
        }
    }
    std::lock_guard lock(mutex_);
    types_ = types;
}

std::vector<AVMetadataObjectType> AVCaptureMetadataOutput::metadataObjectTypes() const
{
    std::lock_guard lock(mutex_);
    return types_;
}

void AVCaptureMetadataOutput::setDeliversTwiceForTesting(bool twice)
{
    deliversTwice().store(twice);
}

void AVCaptureMetadataOutput::report(const std::shared_ptr<AVMetadataObject>& object)
{
    std::weak_ptr<AVCaptureMetadataOutputObjectsDelegate> delegate;
    DispatchQueue* queue = nullptr;
    {
        std::lock_guard lock(mutex_);
        if (std::find(types_.begin(), types_.end(), object->type()) == types_.end()) {
            return;
        }
        delegate = delegate_;
        queue = queue_;
    }
    // No queue is set until setMetadataObjectsDelegate() is called, so earlier reads are dropped.
    if (!queue) {
        return;
    }
    auto self = sharedOf(this);
    const int reports = deliversTwice().load() ? 2 : 1;
    for (int i = 0; i < reports; ++i) {
        // The block holds the output strongly, as the delegate receives a reference to it, but the
        // delegate weakly: if it is gone by the time the block runs, the report is dropped.
        queue->async([self, delegate, object] {
            if (auto target = delegate.lock()) {
                target->metadataOutput(*self, {object});
            }
        });
    }
}
