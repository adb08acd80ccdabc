#include "platform/device/AVCaptureDevice.hpp"

#include "platform/device/AVCaptureSession.hpp"
#include "platform/device/internal/StandInState.hpp"
#include "platform/foundation/DispatchQueue.hpp"

#include <map>

namespace {

struct AVCaptureDeviceFields {
    // A media type without an entry counts as notDetermined, so video and audio are settled
    // separately.
    std::map<AVMediaType, AVAuthorizationStatus> statuses;
    bool accessAnswer = true;
    int accessRequests = 0;
    bool cameraAbsent = false;
    bool inputFails = false;
    std::shared_ptr<UIImage> picture;
};

using AVCaptureDeviceState = StandInState<AVCaptureDeviceFields>;

AVCaptureDeviceState& avCaptureDeviceState()
{
    return AVCaptureDeviceState::shared();
}

// The caller holds s.mutex; requestAccess relies on this to read and settle the status under one
// lock.
AVAuthorizationStatus statusLocked(AVCaptureDeviceState& s, AVMediaType mediaType)
{
    auto found = s.statuses.find(mediaType);
    return found == s.statuses.end() ? AVAuthorizationStatus::notDetermined : found->second;
}

} // namespace

AVAuthorizationStatus AVCaptureDevice::authorizationStatus(AVMediaType mediaType)
{
    auto& s = avCaptureDeviceState();
    std::lock_guard lock(s.mutex);
    return statusLocked(s, mediaType);
}

void AVCaptureDevice::requestAccess(AVMediaType mediaType, std::function<void(bool granted)> handler)
{
    auto& s = avCaptureDeviceState();
    {
        std::lock_guard lock(s.mutex);
        // Counted at the call, before the queued answer, and also when the status is already
        // settled.
        ++s.accessRequests;
    }
    // The system answers on a queue of its own, after the person has answered the prompt.
    DispatchQueue::global().async([mediaType, handler = std::move(handler)] {
        auto& s = avCaptureDeviceState();
        bool granted = false;
        {
            std::lock_guard lock(s.mutex);
            // Read when the block runs, not at the call: of two requests queued while undecided,
            // the first to get the lock settles the status and the other finds it settled.
            AVAuthorizationStatus status = statusLocked(s, mediaType);
            if (status == AVAuthorizationStatus::notDetermined) {
                status = s.accessAnswer ? AVAuthorizationStatus::authorized : AVAuthorizationStatus::denied;
                s.statuses[mediaType] = status;
            }
            granted = status == AVAuthorizationStatus::authorized;
        }
        // Runs after the lock is released, so the handler can call back into this class.
        if (handler) {
            handler(granted);
        }
    });
}

std::shared_ptr<AVCaptureDevice> AVCaptureDevice::defaultDevice(AVMediaType mediaType)
{
    static ProcessGlobal<AVCaptureDevice> camera([] { return make<AVCaptureDevice>(); });
    if (mediaType != AVMediaType::video) {
        return nullptr;
    }
    {
        auto& s = avCaptureDeviceState();
        std::lock_guard lock(s.mutex);
        if (s.cameraAbsent) {
            return nullptr;
        }
    }
    return camera.shared();
}

std::shared_ptr<UIImage> AVCaptureDevice::currentPicture() const
{
    auto& s = avCaptureDeviceState();
    std::lock_guard lock(s.mutex);
    return s.picture;
}

void AVCaptureDevice::setAuthorizationStatusForTesting(AVAuthorizationStatus status, AVMediaType mediaType)
{
    auto& s = avCaptureDeviceState();
    std::lock_guard lock(s.mutex);
    s.statuses[mediaType] = status;
}

void AVCaptureDevice::setAccessAnswerForTesting(bool granted)
{
    auto& s = avCaptureDeviceState();
    std::lock_guard lock(s.mutex);
    s.accessAnswer = granted;
}

int AVCaptureDevice::accessRequestsForTesting()
{
    auto& s = avCaptureDeviceState();
    std::lock_guard lock(s.mutex);
    return s.accessRequests;
}

void AVCaptureDevice::setCameraAbsentForTesting(bool absent)
{
    auto& s = avCaptureDeviceState();
    std::lock_guard lock(s.mutex);
    s.cameraAbsent = absent;
}

void AVCaptureDevice::setInputFailsForTesting(bool fails)
{
    auto& s = avCaptureDeviceState();
    std::lock_guard lock(s.mutex);
    s.inputFails = fails;
}

bool AVCaptureDevice::inputCanBeMade()
{
    auto& s = avCaptureDeviceState();
    std::lock_guard lock(s.mutex);
    // An undecided or unknown status lets the input be made; a refusal or the failure flag stops
    // it.
    const AVAuthorizationStatus status = statusLocked(s, AVMediaType::video);
    return !s.inputFails && status != AVAuthorizationStatus::denied && status != AVAuthorizationStatus::restricted;
}

void AVCaptureDevice::setPictureForTesting(std::shared_ptr<UIImage> picture)
{
    {
        auto& s = avCaptureDeviceState();
        std::lock_guard lock(s.mutex);
        s.picture = picture;
    }
    // The sessions are called without the state's lock held and after the store, so
    // currentPicture() already gives the new picture while they look. Taking the picture away with
    // nullptr calls no session.
    if (picture) {
        for (const auto& session : AVCaptureSession::liveSessionsForTesting()) {
            session->look(*picture);
        }
    }
}
