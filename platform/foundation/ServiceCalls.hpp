#pragma once
// One ordered record of the calls that reach the platform's services, across services. Each
// stand-in keeps its own log (callLog(), counters), which cannot tell whether the attribution
// client was set up before or after the notification centre; so every service also writes its
// calls here, as "<Service> <call>" (the call as its own log words it). A test opens a capture
// and reads the calls of all services in the order they happened: the launch order of the app.
//
//     ServiceCallCapture calls;
//     UIApplication::shared().launch();
//     calls.lines();   // {"URLNavigator register …", …, "AttributionClient debug true", …}
//
// Writing costs a lock when no capture is open; captures are independent of each other.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace service_calls {
// Appends "<service> <call>" to every open capture.
void record(std::string_view service, std::string_view call);
} // namespace service_calls

// While alive, collects the calls recorded from its creation on.
class ServiceCallCapture {
public:
    ServiceCallCapture();
    ~ServiceCallCapture();
    ServiceCallCapture(const ServiceCallCapture&) = delete;
    ServiceCallCapture& operator=(const ServiceCallCapture&) = delete;

    std::vector<std::string> lines() const;

private:
    std::shared_ptr<std::vector<std::string>> buffer_;
};
