#include "platform/foundation/ServiceCalls.hpp"

#include "platform/foundation/LineRecorder.hpp"

namespace {

LineRecorder<std::string>& recorder()
{
    static LineRecorder<std::string> instance;
    return instance;
}

} // namespace

void service_calls::record(std::string_view service, std::string_view call)
{
    std::string line(service);
    line += ' ';
    line += call;
    recorder().record(line);
}

ServiceCallCapture::ServiceCallCapture() : buffer_(recorder().open()) {}

ServiceCallCapture::~ServiceCallCapture()
{
    recorder().close(buffer_);
}

std::vector<std::string> ServiceCallCapture::lines() const
{
    return recorder().lines(buffer_);
}
