// The envelope of an answer: the same whether "data" is copied from the answer or taken from it.
#include "app/network/CommonResponse.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

// Flattens an envelope to "code msg data" so that one expected text can serve both calls; "-"
// stands for no data and "none" for no envelope at all.
std::string shown(const std::optional<CommonResponse>& envelope)
{
    if (!envelope) {
        return "none";
    }
    return std::to_string(envelope->code) + " " + envelope->msg + " " + (envelope->data ? envelope->data->dump() : "-");
}

TEST(CommonResponse, TakingTheDataGivesTheEnvelopeACopyWouldGive)
{
    struct Case {
        std::string answer;
        int status;
        std::string envelope;
    };
    // Zero and an empty list count as data, but null counts as none. Without a code in the body,
    // status 204 is read as 200, while 502 gives no envelope. A code in the body wins over the
    // status: 7001 survives a 500.
    const Case cases[] = {
        {R"({"code":200,"msg":"ok","data":{"list":[{"a":1},{"a":"2"}]}})", 200, R"(200 ok {"list":[{"a":1},{"a":"2"}]})"},
        {R"({"code":200,"msg":"ok","data":[]})", 200, "200 ok []"},
        {R"({"code":200,"msg":"ok","data":0})", 200, "200 ok 0"},
        {R"({"code":200,"msg":"ok","data":null})", 200, "200 ok -"},
        {R"({"msg":"ok"})", 204, "200 ok -"},
        {R"({"code":7001,"msg":"no","data":{"x":1}})", 500, R"(7001 no {"x":1})"},
        {R"({"error":"gateway","data":{"x":1}})", 502, "none"},
    };
    for (const auto& c : cases) {
        auto answer = Json::parse(c.answer);
        ASSERT_TRUE(answer) << c.answer;
        EXPECT_EQ(shown(envelopeFromAnswer(*answer, c.status)), c.envelope) << c.answer;
        // The moving call has to come second, because it may empty the answer that the copying
        // call reads.
        EXPECT_EQ(shown(envelopeFromAnswer(std::move(*answer), c.status)), c.envelope) << c.answer;
    }
}

} // namespace
