/*
 * Draws the QR scanner on two devices in two languages, four PNG files in all, with no local peer.
 */
#include "examples/app-gallery/ScannerPages.hpp"

#include "app/base/controller/BaseNavigationViewController.hpp"
#include "app/wallet/ScanViewController.hpp"
#include "platform/device/AVCaptureDevice.hpp"
#include "platform/foundation/DeviceProfile.hpp"

#include <string>

bool writeScannerPages(const std::filesystem::path& folder, const WriteScreen& writeScreen)
{
    bool written = true;
    const std::pair<const char*, DeviceProfile> devices[] = {{"notched", DeviceProfile::notchedPhone()},
                                                             {"flat", DeviceProfile::flatPhone()}};
    for (const auto& [device, profile] : devices) {
        for (const char* language : {"en", "zh-Hans"}) {
            const auto root = [] {
                // Set inside the factory, so it takes effect after writeScreen in main.cpp resets
                // the process state and before the scan controller exists.
                AVCaptureDevice::setAuthorizationStatusForTesting(AVAuthorizationStatus::authorized);
                return make<BaseNavigationViewController>(make<ScanViewController>());
            };
            const auto file = folder / ("scanner-" + std::string(device) + "-" + language + ".png");
            // writeScreen stands left of &&, so a failed picture does not stop the later ones.
            written = writeScreen(profile, root, file, nullptr, language) && written;
        }
    }
    return written;
}
