#pragma once
// The camera, as the platform's capture device: camera permission, the default camera, and what
// the camera sees. Linux has no phone camera here: the stand-in camera looks at still pictures
// that tests (or a desktop backend) put in front of it with setPictureForTesting(); each running
// capture session reads the QR codes in them (AVCaptureSession.hpp).
//
//     switch (AVCaptureDevice::authorizationStatus(AVMediaType::video)) { ... }
//     AVCaptureDevice::requestAccess(AVMediaType::video, [](bool granted) { /* off main */ });
//     auto camera = AVCaptureDevice::defaultDevice(AVMediaType::video); // may be nullptr
//
// Test hooks (forgotten by resetProcessState()): the permission status and the answer to the
// next prompt, a missing camera, a camera whose input cannot be made, the picture in view.
#include "platform/foundation/Object.hpp"
#include "platform/ui/core/UIImage.hpp"

#include <functional>
#include <memory>
#include <string>

enum class AVMediaType { video, audio };

// `unknown` stands for a status that a later system may add (the app must survive it).
enum class AVAuthorizationStatus { notDetermined, restricted, denied, authorized, unknown };

class AVCaptureDevice : public NSObject {
public:
    // The permission to use the camera (video) or microphone (audio): not determined at first.
    static AVAuthorizationStatus authorizationStatus(AVMediaType mediaType);
    // Asks the person, when the status is not determined, and settles the status by the answer
    // (setAccessAnswerForTesting; a grant by default); otherwise answers from the status
    // without asking. `handler` gets whether access is granted, on a global queue.
    static void requestAccess(AVMediaType mediaType, std::function<void(bool granted)> handler);
    // The camera for video: always the same device; nullptr when there is no camera (and for
    // audio: the stand-in has no microphone).
    static std::shared_ptr<AVCaptureDevice> defaultDevice(AVMediaType mediaType);

    std::string uniqueID() const { return "vorlix.still-image-camera"; }
    std::string localizedName() const { return "Still-image camera"; }
    // The picture the camera sees now, or nullptr.
    std::shared_ptr<UIImage> currentPicture() const;

    // Test hooks.
    static void setAuthorizationStatusForTesting(AVAuthorizationStatus status, AVMediaType mediaType = AVMediaType::video);
    // The person's answer to the permission prompts from now on.
    static void setAccessAnswerForTesting(bool granted);
    // How many times requestAccess was called.
    static int accessRequestsForTesting();
    // No camera: defaultDevice() gives nullptr.
    static void setCameraAbsentForTesting(bool absent);
    // The camera's input cannot be made (as when the camera is busy or broken). Without this it
    // also fails while access is denied or restricted.
    static void setInputFailsForTesting(bool fails);
    // Puts a picture in front of the camera (nullptr takes it away). Every session that is
    // running reads it now, and every session that starts later while it is in view reads it
    // when it starts.
    static void setPictureForTesting(std::shared_ptr<UIImage> picture);

    // Use defaultDevice(); the constructor is public only for make<>().
    AVCaptureDevice() = default;

private:
    friend class AVCaptureDeviceInput;
    // Whether an input on the camera can be made now (not while access is refused).
    static bool inputCanBeMade();
};
