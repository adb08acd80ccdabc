#pragma once
// The input that connects a capture device to a session (AVCaptureDeviceInput(device:)).
#include "platform/device/AVCaptureDevice.hpp"
#include "platform/foundation/Object.hpp"

#include <memory>

class AVCaptureDeviceInput : public NSObject {
public:
    // The input on `device`; nullptr (the platform throws) when there is no device, when access
    // to the camera is denied or restricted, or when the camera refuses
    // (AVCaptureDevice::setInputFailsForTesting). While access is not determined the input is
    // made; the camera delivers nothing until access is granted.
    static std::shared_ptr<AVCaptureDeviceInput> withDevice(const std::shared_ptr<AVCaptureDevice>& device);

    const std::shared_ptr<AVCaptureDevice>& device() const { return device_; }

    // Use withDevice(); the constructor is public only for make<>().
    explicit AVCaptureDeviceInput(std::shared_ptr<AVCaptureDevice> device) : device_(std::move(device)) {}

private:
    std::shared_ptr<AVCaptureDevice> device_;
};
