#pragma once
// A process-wide holder of the customer-service list. Nothing fills it yet.
#include "app/profile/model/ServiceModel.hpp"
#include "platform/foundation/JsonMapping.hpp"

#include <vector>

class RunInfo {
public:
    std::vector<ServiceModel> serviceList;

    // The one instance, created at first use.
    static RunInfo& shared();
    // Does nothing.
    void initConfig() {}
};
VORLIX_MAPPABLE(RunInfo, serviceList)
