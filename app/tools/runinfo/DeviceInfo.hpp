#pragma once
// The device facts every request carries in its "GeneralParam" header (and web pages can ask
// for): 18 texts, most fixed when the record is created. "idfa" follows the app delegate's
// advertising identifier; the language screen rewrites "locale".
#include "app/network/Parameters.hpp"
#include "platform/rx/DisposeBag.hpp"

#include <string>

class DeviceInfo {
public:
    static DeviceInfo& sharedInfo();

    // A copy of the facts, in the order they were built.
    Parameters info() const { return info_; }
    // The facts as the header's JSON text, made again only when an entry changes.
    std::string infoJSON() const { return infoJSON_; }
    // Replaces one entry (main queue only).
    void setInfo(const std::string& key, const std::string& value);

    DeviceInfo();

private:
    rx::DisposeBag disposeBag_;
    Parameters info_;
    std::string infoJSON_;
};

// An offset in hours written the shortest way that reads back the same, with at least one
// digit after the point: 8.0, -3.5, 5.75, 0.0.
std::string zoneOffsetText(double hours);
