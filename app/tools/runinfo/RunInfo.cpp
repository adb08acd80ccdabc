/*
 * Holds the process-wide RunInfo in a function-local static behind shared().
 */
#include "app/tools/runinfo/RunInfo.hpp"

#include "platform/foundation/ProcessState.hpp"

RunInfo& RunInfo::shared()
{
    static ProcessGlobal<RunInfo> global([] { return std::make_shared<RunInfo>(); });
    return global.get();
}
