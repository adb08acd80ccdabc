#pragma once
// A request to the sandbox in-process, as the transport would hand it over: the envelope of
// its answer (null when the sandbox has no behaviour for it).
#include "devserver/service/Sandbox.hpp"

#include <nlohmann/json.hpp>

#include <string>

namespace devserver {

// `bearer` is the token ("" signed out); the form's fields also make the plain text the repeat
// guard tells bodies apart by.
inline nlohmann::json callSandbox(Sandbox& sandbox, const std::string& method, const std::string& path,
                                  const std::string& bearer, ReceivedRequest::Pairs fields = {},
                                  ReceivedRequest::Pairs query = {})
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
    request.query = std::move(query);
    const auto answer = sandbox.answer(request);
    return answer ? nlohmann::json::parse(answer->body) : nlohmann::json();
}

} // namespace devserver
