#include "devserver/service/Askers.hpp"

#include "devserver/http/ReceivedRequest.hpp"
#include "devserver/service/SandboxState.hpp"
#include "devserver/service/SandboxSupport.hpp"
#include "devserver/store/Statement.hpp"

#include <nlohmann/json.hpp>
#include <sqlite3.h>

namespace devserver {

namespace {

bool knownDevice(SandboxState& state, std::int64_t account, const std::string& device)
{
    Statement row(state.store.handle(), "SELECT 1 FROM known_devices WHERE account = ? AND device = ?", {account, device});
    return row.step() == SQLITE_ROW;
}

} // namespace

std::string deviceOf(const ReceivedRequest& request)
{
    const auto facts = nlohmann::json::parse(request.header("GeneralParam").value_or(""), nullptr, false);
    const auto device = facts.is_object() ? facts.find("deviceId") : facts.end();
    return device != facts.end() && device->is_string() ? device->get<std::string>() : std::string();
}

std::string askerOf(SandboxState& state, const ReceivedRequest& request, const std::string& address)
{
    const auto account = state.accounts.find(address);
    const std::string token = sandbox::bearerToken(request);
    if (const auto signedIn = state.accounts.useToken(token, state.now())) {
        const auto own = state.accounts.find(*signedIn);
        if (sandbox::isPhoneDestination(address) || (account && own && own->id == account->id)) {
            return "session:" + state.accounts.chainOf(token).value_or(token);
        }
    }
    const std::string device = deviceOf(request);
    if (account && !device.empty() && knownDevice(state, account->id, device)) {
        return "device:" + device;
    }
    return "";
}

void rememberDevice(SandboxState& state, std::int64_t account, const ReceivedRequest& request)
{
    const std::string device = deviceOf(request);
    if (device.empty()) {
        return;
    }
    Store::Transaction transaction(state.store);
    if (transaction.began() &&
        Statement(state.store.handle(), "INSERT OR IGNORE INTO known_devices (account, device, at) VALUES (?, ?, ?)",
                  {account, device, state.now()})
            .run()) {
        transaction.commit();
    }
}

} // namespace devserver
