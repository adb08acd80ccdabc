/*
 * Hands out an input when there is a device and the camera's shared state allows one, else
 * nullptr.
 */
#include "platform/device/AVCaptureDeviceInput.hpp"

std::shared_ptr<AVCaptureDeviceInput> AVCaptureDeviceInput::withDevice(const std::shared_ptr<AVCaptureDevice>& device)
{
    if (!device || !AVCaptureDevice::inputCanBeMade()) {
        return nullptr;
    }
    return make<AVCaptureDeviceInput>(device);
}
