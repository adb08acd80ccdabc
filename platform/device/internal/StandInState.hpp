#pragma once
// The process-wide state of a stand-in device service: its fields behind one mutex, made at
// first use and set back to their first values by resetProcessState(). Internal to
// platform/device.
//
// Fields is a struct of the service's own (each with its first value as default member
// initializer), declared in the service's source file; a `log` of std::vector<std::string>
// among them, with the service's name as `static constexpr const char* service`, serves
// record(), append() and callLog(). Each entry goes to the shared record of service calls
// too (platform/foundation/ServiceCalls.hpp).
#include "platform/foundation/ProcessState.hpp"
#include "platform/foundation/ServiceCalls.hpp"

#include <mutex>
#include <string>
#include <vector>

template <class Fields>
class StandInState : public Fields {
public:
    std::mutex mutex;

    static StandInState& shared()
    {
        // Never destroyed: services may still be asked while the process exits.
        static StandInState* instance = [] {
            auto* s = new StandInState;
            onResetProcessState([s] {
                std::lock_guard lock(s->mutex);
                static_cast<Fields&>(*s) = Fields{};
            });
            return s;
        }();
        return *instance;
    }

    void record(std::string entry)
    {
        std::lock_guard lock(mutex);
        append(std::move(entry));
    }

    // record() for a caller that holds the mutex.
    void append(std::string entry)
    {
        service_calls::record(Fields::service, entry);
        this->log.push_back(std::move(entry));
    }

    std::vector<std::string> callLog()
    {
        std::lock_guard lock(mutex);
        return this->log;
    }
};
