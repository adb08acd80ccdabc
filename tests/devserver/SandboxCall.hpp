#pragma once
// A request to the sandbox in-process, as the transport would hand it over: the envelope of
// its answer (null when the sandbox has no behaviour for it).
#include "devserver/service/Askers.hpp"
#include "devserver/service/Sandbox.hpp"

#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <string>

namespace devserver {

// A request record as the transport would hand it over. `bearer` is the token ("" signed out);
// the form's fields also make the plain text the repeat guard tells bodies apart by, with the
// stamp when one is given (a send of the app's own; it must be within the span of the
// sandbox's clock).
inline ReceivedRequest sandboxRequest(const std::string& method, const std::string& path, const std::string& bearer,
                                      ReceivedRequest::Pairs fields, std::optional<std::string> stamp = {})
{
    ReceivedRequest request;
    request.method = method;
    request.path = path;
    request.headers = {{"Authorization", bearer.empty() ? "" : "Bearer " + bearer}};
    std::string plain;
    for (const auto& [key, value] : fields) {
        plain += (plain.empty() ? "" : "&") + key + "=" + value;
    }
    request.plainText = plain;
    request.fields = std::move(fields);
    request.stamp = std::move(stamp);
    return request;
}

// The envelope the sandbox answers the request with (null when it has no behaviour for it).
inline nlohmann::json sandboxAnswer(Sandbox& sandbox, const ReceivedRequest& request)
{
    const auto answer = sandbox.answer(request);
    return answer ? nlohmann::json::parse(answer->body) : nlohmann::json();
}

inline nlohmann::json callSandbox(Sandbox& sandbox, const std::string& method, const std::string& path,
                                  const std::string& bearer, ReceivedRequest::Pairs fields = {},
                                  ReceivedRequest::Pairs query = {}, std::optional<std::string> stamp = {})
{
    ReceivedRequest request = sandboxRequest(method, path, bearer, std::move(fields), std::move(stamp));
    request.query = std::move(query);
    return sandboxAnswer(sandbox, request);
}

// Where a request comes from: the "deviceId" of its device facts ("" sends none), the client's
// network address, and the device secret its cookie jar holds ("" none: a new install).
struct From {
    std::string device;
    std::string address = "127.0.0.1";
    std::string secret = "";
};

// The request record of callSandbox, from that device and network address (with its stamp,
// when given: a sign-in sent again as a new one, since the repeat guard answers its bytes once).
inline ReceivedRequest sandboxRequestFrom(const From& from, const std::string& method, const std::string& path,
                                          const std::string& bearer, ReceivedRequest::Pairs fields,
                                          std::optional<std::string> stamp = {})
{
    ReceivedRequest request = sandboxRequest(method, path, bearer, std::move(fields), std::move(stamp));
    if (!from.device.empty()) {
        request.headers.emplace_back("GeneralParam", nlohmann::json{{"deviceId", from.device}, {"locale", "en"}}.dump());
    }
    if (!from.secret.empty()) {
        request.headers.emplace_back("Cookie", std::string(kDeviceCookie) + "=" + from.secret);
    }
    request.remoteAddress = from.address;
    return request;
}

// callSandbox from that device and network address.
inline nlohmann::json callSandboxFrom(Sandbox& sandbox, const From& from, const std::string& method, const std::string& path,
                                      const std::string& bearer, ReceivedRequest::Pairs fields = {},
                                      std::optional<std::string> stamp = {})
{
    return sandboxAnswer(sandbox, sandboxRequestFrom(from, method, path, bearer, std::move(fields), std::move(stamp)));
}

// callSandboxFrom, and the device keeps the secret the answer gives it (its Set-Cookie), as the
// phone's cookie jar does.
inline nlohmann::json callSandboxKeeping(Sandbox& sandbox, From& from, const std::string& method, const std::string& path,
                                         const std::string& bearer, ReceivedRequest::Pairs fields = {},
                                         std::optional<std::string> stamp = {})
{
    const auto answer = sandbox.answer(sandboxRequestFrom(from, method, path, bearer, std::move(fields), std::move(stamp)));
    if (!answer) {
        return nullptr;
    }
    const std::string lead = std::string(kDeviceCookie) + "=";
    for (const auto& [name, value] : answer->headers) {
        if (name == "Set-Cookie" && value.starts_with(lead)) {
            from.secret = value.substr(lead.size(), value.find(';') - lead.size()); // "" when taken away
        }
    }
    return nlohmann::json::parse(answer->body);
}

// The token each account of a test sends its requests with: one sign-in per account, kept as
// the app keeps its token. (The repeat guard tells a request by its sign-in and the values it
// reads, so two sends of the same fields under one token are one request: a test that means two
// gives them stamps of their own, callSandbox's `stamp`.)
class SignIns {
public:
    explicit SignIns(Sandbox& sandbox) : sandbox_(sandbox) {}
    const std::string& token(const std::string& email)
    {
        auto [kept, isNew] = tokens_.try_emplace(email);
        if (isNew) {
            kept->second = sandbox_.issueToken(email);
        }
        return kept->second;
    }

private:
    Sandbox& sandbox_;
    std::map<std::string, std::string> tokens_;
};

} // namespace devserver
