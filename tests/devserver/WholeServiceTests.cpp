// The peer stands in for the whole service: every endpoint of the app's API has a behaviour of
// the sandbox, also those no screen calls.
#include "devserver/http/ApiRoutes.hpp"
#include "devserver/service/Sandbox.hpp"
#include "tests/devserver/SandboxCall.hpp"

#include <gtest/gtest.h>

#include <string>

namespace devserver {
namespace {

TEST(WholeService, EveryEndpointOfTheApiHasABehaviour)
{
    Sandbox sandbox;
    const std::string token = sandbox.issueToken("ann@example.com");
    for (const ApiRoute& route : apiRoutes()) {
        const std::string path(route.path);
        const auto envelope = callSandbox(sandbox, std::string(route.method), path, token);
        EXPECT_TRUE(envelope.is_object() && envelope.contains("code")) << route.method << " " << path;
    }
}

// No account is an agent: the record has no keys, and it is for the signed-in only.
TEST(WholeService, TheAgentRecordIsEmpty)
{
    Sandbox sandbox;
    const auto envelope = callSandbox(sandbox, "GET", "/user/info/agentDetail", sandbox.issueToken("ann@example.com"));
    EXPECT_EQ(envelope["code"], 200);
    EXPECT_EQ(envelope["data"], nlohmann::json::object());
    EXPECT_EQ(callSandbox(sandbox, "GET", "/user/info/agentDetail", "")["code"], 402);
}

} // namespace
} // namespace devserver
