/*
 * Checks how a described endpoint becomes an HTTP request, first as plain values and then over
 * loopback. The early tests call the encoder, requestOf and endpointOf directly and compare what
 * they return, with no server involved. The fixture's tests send an endpoint through MoyaProvider,
 * wait on the main run loop for its result, then look at the request the server recorded. There
 * the raw target or body shows the encoding, and the parameters httplib decoded show that nothing
 * was lost. The last test uses servers of its own for a long answer and an endless one.
 */
#include "platform/foundation/RunLoop.hpp"
#include "platform/net/Target.hpp"
#include "tests/net/NetTestSupport.hpp"
#include "tests/support/PlatformTest.hpp"

#include <httplib.h>

#include <map>
#include <string>
#include <vector>

using namespace net_test;

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Expected both in what requestOf returns and in the header the server receives, so the two must
// agree to the letter, charset included.
constexpr const char* kForm = "application/x-www-form-urlencoded; charset=utf-8";

TEST(PercentEncoding, LeavesOnlyUnreservedCharactersAndSlashAndQuestionMark)
{
    // A space becomes %20, not the plus sign of classic form encoding, and a literal plus becomes
    // %2B, so a decoder that reads plus as a space still gets the text back. The string with a
    // zero byte is built with its length of 5, as the plain constructor would stop after "nul".
    const std::pair<std::string, std::string> cases[] = {
        {"AZaz09-._~/?", "AZaz09-._~/?"},
        {"a+b=c&d", "a%2Bb%3Dc%26d"},
        {"me@home.com", "me%40home.com"},
        {"two words", "two%20words"},
        {"#%:;,!*'()[]$", "%23%25%3A%3B%2C%21%2A%27%28%29%5B%5D%24"},
        {"\xC3\xA9\xE6\x97\xA5", "%C3%A9%E6%97%A5"}, // "é日": one upper-case %XX per byte
        {std::string("nul\0x", 5), "nul%00x"},
        {"", ""},
    };
    for (const auto& [text, encoded] : cases) {
        EXPECT_EQ(percentEncodeQueryComponent(text), encoded) << text;
    }
}

TEST(RequestOf, BuildsURLQueryAndBodyFromTheTask)
{
    // An empty contentType means that requestOf must leave the type unset, as it does here for
    // queries, plain tasks and multipart uploads.
    struct Case {
        std::string what;
        Endpoint endpoint;
        std::string url;
        std::string body;
        std::string contentType;
    };
    const std::string base = "https://api.example.test";
    // Parameters are sorted by key alone and the sort is stable: k=2, a=0, k=1 gives a=0&k=2&k=1,
    // not k=1 before k=2. The method picks query or body unless the task names an encoding, which
    // then wins for GET and POST alike.
    const Case cases[] = {
        {"plain GET", {base, "/v1/ping", HTTPMethod::get, TaskRequestPlain{}, {}}, base + "/v1/ping", "", ""},
        {"GET query, sorted and encoded",
         {base, "/card", HTTPMethod::get, TaskRequestParameters{{{"b", "x+y=z"}, {"a", "me@home"}, {"c", "\xE6\x97\xA5"}}}, {}},
         base + "/card?a=me%40home&b=x%2By%3Dz&c=%E6%97%A5", "", ""},
        {"GET without parameters has no query", {base, "/card", HTTPMethod::get, TaskRequestParameters{}, {}}, base + "/card", "", ""},
        {"an empty value is still sent",
         {base, "/card", HTTPMethod::get, TaskRequestParameters{{{"cardAssetId", ""}}}, {}}, base + "/card?cardAssetId=", "", ""},
        {"equal keys keep their order",
         {base, "/m", HTTPMethod::get, TaskRequestParameters{{{"k", "2"}, {"a", "0"}, {"k", "1"}}}, {}}, base + "/m?a=0&k=2&k=1", "", ""},
        {"a URL with a query goes on with &",
         {base + "/x?v=1", "", HTTPMethod::get, TaskRequestParameters{{{"p", "q"}}}, {}}, base + "/x?v=1&p=q", "", ""},
        {"POST form body",
         {base, "/login", HTTPMethod::post, TaskRequestParameters{{{"pwd", "a+b=c"}, {"email", "me@home"}}}, {}},
         base + "/login", "email=me%40home&pwd=a%2Bb%3Dc", kForm},
        {"PUT form body", {base, "/p", HTTPMethod::put, TaskRequestParameters{{{"k", "v w"}}}, {}}, base + "/p", "k=v%20w", kForm},
        {"POST without parameters: empty form body", {base, "/p", HTTPMethod::post, TaskRequestParameters{}, {}}, base + "/p", "", kForm},
        {"POST with query encoding",
         {base, "/p", HTTPMethod::post, TaskRequestParameters{{{"k", "v"}}, ParameterEncoding::queryString}, {}}, base + "/p?k=v", "", ""},
        {"GET with body encoding",
         {base, "/p", HTTPMethod::get, TaskRequestParameters{{{"k", "v"}}, ParameterEncoding::httpBody}, {}}, base + "/p", "k=v", kForm},
        {"multipart URL parameters go into the query",
         {base, "/upload", HTTPMethod::post, TaskUploadMultipart{{{"file", "a.jpg", "image/jpeg", {1, 2}}}, {{"type", "AVATAR"}, {"a", "1"}}}, {}},
         base + "/upload?a=1&type=AVATAR", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const HTTPRequest request = requestOf(c.endpoint);
        EXPECT_EQ(request.url, c.url);
        EXPECT_EQ(request.method, c.endpoint.method);
        EXPECT_EQ(stringFromData(request.body), c.body);
        EXPECT_EQ(request.contentType, c.contentType);
        // For any other kind of task the pointer is null and the request must have no parts.
        const auto* upload = std::get_if<TaskUploadMultipart>(&c.endpoint.task);
        EXPECT_EQ(request.multipart.size(), upload ? upload->parts.size() : 0u);
    }
}

TEST(RequestOf, KeepsTheEndpointsHeaders)
{
    const Endpoint endpoint{"http://h", "/p", HTTPMethod::post, TaskRequestPlain{}, {{"Authorization", "t"}, {"Lang", "en"}}};
    EXPECT_EQ(requestOf(endpoint).headers, endpoint.headers);
}

// A target that counts how often its members are read. Each override uses the comma operator:
// count() runs first, then the value on the right is returned.
class CountingTarget : public TargetType {
public:
    // Mutable because the overrides that count are const.
    mutable std::map<std::string, int> reads;
    std::string baseURL() const override { return count("baseURL"), "http://h"; }
    std::string path() const override { return count("path"), "/p"; }
    HTTPMethod method() const override { return count("method"), HTTPMethod::put; }
    Task task() const override { return count("task"), TaskRequestParameters{{{"k", "v"}}}; }
    HTTPHeaders headers() const override { return count("headers"), HTTPHeaders{{"H", "1"}}; }

private:
    void count(const std::string& member) const { ++reads[member]; }
};

TEST(EndpointOf, ReadsEachMemberOnce)
{
    CountingTarget target;
    const Endpoint endpoint = endpointOf(target);
    // Comparing the whole map also catches a member that was not read at all, since its key would
    // be missing.
    EXPECT_EQ(target.reads, (std::map<std::string, int>{{"baseURL", 1}, {"headers", 1}, {"method", 1}, {"path", 1}, {"task", 1}}));
    EXPECT_EQ(endpoint.baseURL + endpoint.path, "http://h/p");
    EXPECT_EQ(endpoint.method, HTTPMethod::put);
    EXPECT_EQ(endpoint.headers, (HTTPHeaders{{"H", "1"}}));
    // std::get throws if the task came back as another alternative, which fails the test.
    EXPECT_EQ(std::get<TaskRequestParameters>(endpoint.task).parameters, (Pairs{{"k", "v"}}));
}

// The provider against a server that decodes what arrives.
class MoyaProviderTest : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        // Runs on a thread of the server, hence the lock. Only the latest request is kept.
        auto record = [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard lock(mutex_);
            seen_ = request;
            response.set_content("{\"code\":0}", "application/json");
        };
        server_.routes().Get("/card", record).Post("/login", record).Post("/upload", record);
        server_.start();
    }

    // Sends the endpoint and runs the main loop until its completion is called or kWait passes.
    // The outcome is shared with the callback, so one that comes after a timeout still writes to
    // live memory. On a timeout the expectation fails and a default HTTPError is returned.
    HTTPResult send(const Endpoint& endpoint)
    {
        auto outcome = std::make_shared<std::optional<HTTPResult>>();
        MoyaProvider().request(endpoint, [outcome](HTTPResult result) { *outcome = std::move(result); });
        EXPECT_TRUE(RunLoop::main().runUntil([&] { return outcome->has_value(); }, kWait));
        return outcome->value_or(HTTPError{});
    }

    httplib::Request seen()
    {
        std::lock_guard lock(mutex_);
        return seen_;
    }

    std::string base() const { return server_.url(""); }

    // Declared before server_, so that the mutex and the recorded request are destroyed after the
    // server whose handlers use them.
    std::mutex mutex_;
    httplib::Request seen_;
    LoopbackServer server_;
};

// Serves both the query and the form test, because httplib puts the fields of a URL-encoded body
// into params too.
Pairs paramsOf(const httplib::Request& request)
{
    return Pairs(request.params.begin(), request.params.end()); // httplib keeps them ordered by key
}

TEST_F(MoyaProviderTest, QueryArrivesEncodedAndDecodesBackExactly)
{
    // The values hold separators on purpose: an unencoded & in "x+y=z&w" would split off a
    // parameter w, and the + could be read as a space.
    const Pairs parameters{{"b", "x+y=z&w"}, {"a", "me@home"}, {"c", "\xE6\x97\xA5 \xC3\xA9"}, {"cardAssetId", ""}};
    const auto result = send({base(), "/card", HTTPMethod::get, TaskRequestParameters{parameters}, {{"Lang", "en"}}});
    EXPECT_EQ(responseOf(result).statusCode, 200);

    const auto request = seen();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.target, "/card?a=me%40home&b=x%2By%3Dz%26w&c=%E6%97%A5%20%C3%A9&cardAssetId=");
    EXPECT_EQ(paramsOf(request), (Pairs{{"a", "me@home"}, {"b", "x+y=z&w"}, {"c", "\xE6\x97\xA5 \xC3\xA9"}, {"cardAssetId", ""}}));
    EXPECT_EQ(request.get_header_value("Lang"), "en");
}

TEST_F(MoyaProviderTest, FormBodyArrivesEncodedAndDecodesBackExactly)
{
    const auto result =
        send({base(), "/login", HTTPMethod::post, TaskRequestParameters{{{"pwd", "1+1=2"}, {"email", "a@b.c"}}}, {}});
    EXPECT_EQ(responseOf(result).statusCode, 200);

    const auto request = seen();
    EXPECT_EQ(request.target, "/login");
    EXPECT_EQ(request.get_header_value("Content-Type"), kForm);
    EXPECT_EQ(request.body, "email=a%40b.c&pwd=1%2B1%3D2");
    EXPECT_EQ(paramsOf(request), (Pairs{{"email", "a@b.c"}, {"pwd", "1+1=2"}}));
}

TEST_F(MoyaProviderTest, MultipartPartsArriveWithNameFileNameTypeAndBytes)
{
    // Contains a zero byte, so a copy that treated the part as a C string would arrive short.
    const Data jpeg{0xFF, 0xD8, 0xFF, 0x00, 0x0D, 0x0A, 0x2D, 0x2D, 0xFF, 0xD9};
    const TaskUploadMultipart upload{{{"file", "photo.jpg", "image/jpeg", jpeg}, {"note", "", "", dataFromString("hello")}},
                                     {{"type", "AVATAR"}}};
    // The endpoint's own Content-Type must give way: without the multipart type and its boundary
    // the server could not split the body into parts.
    const auto result = send({base(), "/upload", HTTPMethod::post, upload, {{"Content-Type", "text/plain"}}});
    EXPECT_EQ(responseOf(result).statusCode, 200);

    const auto request = seen();
    EXPECT_EQ(request.target, "/upload?type=AVATAR");
    EXPECT_EQ(request.get_header_value("Content-Type").rfind("multipart/form-data; boundary=", 0), 0u);
    // An assertion, as httplib returns an empty file for a missing name and the checks below would
    // then mislead.
    ASSERT_TRUE(request.has_file("file"));
    const auto file = request.get_file_value("file");
    EXPECT_EQ(file.filename, "photo.jpg");
    EXPECT_EQ(file.content_type, "image/jpeg");
    EXPECT_EQ(file.content, stringFromData(jpeg));
    ASSERT_TRUE(request.has_file("note"));
    EXPECT_EQ(request.get_file_value("note").filename, "");
    EXPECT_EQ(request.get_file_value("note").content, "hello");
}

TEST_F(MoyaProviderTest, AnAnswerOverTheCapIsAnErrorNeverAPart)
{
    // A long list is read whole; an answer that never ends stops at the cap and is an error.
    std::string list = "[";
    // Makes about 2.8 MB of JSON; the comma after the last entry is then overwritten by the
    // closing bracket.
    for (int i = 0; i < 100000; ++i) {
        list += "{\"id\":" + std::to_string(i) + ",\"name\":\"entry\"},";
    }
    list.back() = ']';
    LoopbackServer lists;
    // The handler refers to list, which must be complete before the server starts and outlive it.
    lists.routes().Get("/list", [&](const httplib::Request&, httplib::Response& response) {
        response.set_content(list, "application/json");
    });
    lists.start();
    const auto endless = endlessGzip("application/json", "[0,");
    // Sends the head, then the block over and over, so the exchange ends only when the client
    // closes.
    RawServer bomb(RawServer::Behaviour::repeatUntilClientCloses, endless.head, endless.block);

    EXPECT_EQ(stringFromData(responseOf(send({lists.url(""), "/list", HTTPMethod::get, TaskRequestPlain{}, {}})).body), list);
    const auto cut = send({bomb.url(""), "/", HTTPMethod::get, TaskRequestPlain{}, {}});
    EXPECT_EQ(errorOf(cut).code, NSURLErrorDataLengthExceedsMaximum);
}

} // namespace
