// URL validation and parts, query items, percent-encoding and data: URLs.
#include "platform/foundation/FileStore.hpp"
#include "platform/foundation/URL.hpp"
#include "tests/support/PlatformTest.hpp"

#include <gtest/gtest.h>

namespace {

TEST(URLTest, AcceptsOnlyRfc3986References)
{
    struct Case {
        const char* text;
        bool valid;
    };
    const Case cases[] = {
        {"https://example.com", true},
        {"https://user:pw@example.com:8443/a/b?x=1&y=%E4%B8%AD#top", true},
        {"http://[2001:db8::1]:80/", true},
        {"mailto:someone@example.com", true},
        {"tel:+8613800000000", true},
        {"data:text/plain;base64,SGk=", true},
        {"/relative/path?q=1", true},      // a relative reference: valid, but no scheme
        {"www.example.com/path", true},
        {"https://example.com/a b", false}, // space
        {"https://example.com/%zz", false}, // bad escape
        {"https://example.com/%4", false},  // short escape
        {"https://exa mple.com", false},
        {"https://example.com/中文", false}, // not ASCII
        {"https://example.com/a#b#c", false},
        {"https://example.com/?q=[1]", false},
        {"https://example.com:80a/", false},
        {"http://[::g]/", false},
        {"1http://example.com", false},     // a scheme starts with a letter
        {"ht tp://example.com", false},
        {"https://example.com/\n", false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(URL::fromString(c.text).has_value(), c.valid) << c.text;
    }
    EXPECT_FALSE(URL::fromString("/relative/path")->isAbsolute());
}

TEST(URLTest, NulBytesAndBadPortsMakeTheTextInvalid)
{
    using namespace std::string_view_literals;
    struct Case {
        std::string_view text;
        bool valid;
        std::optional<int> port;
    };
    const Case cases[] = {
        {"http://[::1\0evil]/x"sv, false, {}}, // the address library would stop at the NUL
        {"http://[::1]\0/x"sv, false, {}},
        {"http://[v1.a\0b]/"sv, false, {}},
        {"http://a\0b/"sv, false, {}},
        {"http://a:80\0/"sv, false, {}},
        {"http://a/b\0"sv, false, {}},
        {"http://a/?q=\0"sv, false, {}},
        {"http://[::1%eth0]/", false, {}},
        {"http://[::ffff:127.0.0.1]/", true, {}},
        {"http://a:0/", true, 0},
        {"http://a:65535/", true, 65535},
        {"http://a:/", true, {}}, // an empty port is no port
        {"http://[::1]:443/", true, 443},
        {"http://a:65536/", false, {}},
        {"http://a:99999/", false, {}},
        {"http://a:000080/", false, {}},
        {"http://a:1234567890/", false, {}}, // was read as no port at all
        {"http://[::1]:70000/", false, {}},
        {"http://a:-1/", false, {}},
    };
    for (const auto& c : cases) {
        const auto url = URL::fromString(c.text);
        EXPECT_EQ(url.has_value(), c.valid) << c.text;
        if (url) {
            EXPECT_EQ(url->port(), c.port) << c.text;
        }
    }
}

TEST(URLTest, ReadsTheParts)
{
    const auto url = URL::fromString("HTTPS://user@Example.com:8443/a/b%20c/?x=1#frag");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->absoluteString(), "HTTPS://user@Example.com:8443/a/b%20c/?x=1#frag");
    EXPECT_EQ(url->scheme(), "HTTPS");
    EXPECT_EQ(url->host(), "Example.com");
    EXPECT_EQ(url->port(), 8443);
    EXPECT_EQ(url->path(), "/a/b c"); // decoded, trailing "/" dropped
    EXPECT_EQ(url->query(), "x=1");
    EXPECT_EQ(url->fragment(), "frag");

    const auto bare = URL::fromString("https://example.com");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->path(), "");
    EXPECT_FALSE(bare->query());
    EXPECT_FALSE(bare->port());
    EXPECT_EQ(URL::fromString("https://example.com/")->path(), "/");
    EXPECT_EQ(URL::fromString("http://[::1]:8080/x")->host(), "::1");
}

// A user name or password in the authority is told apart and taken out whole, the rest of the
// address as written; "@" in the path or query is no user.
TEST(URLTest, UserInfoIsToldAndTakenOut)
{
    const struct {
        const char* address;
        bool userInfo;
        const char* without;
    } cases[] = {
        {"http://user:secret@pictures.example:8080/a@b.png?x=@#@", true, "http://pictures.example:8080/a@b.png?x=@#@"},
        {"https://user@[::1]/", true, "https://[::1]/"},
        {"https://@example.com", true, "https://example.com"},
        {"https://:pw@example.com/", true, "https://example.com/"},
        {"https://example.com/a@b?c@d", false, "https://example.com/a@b?c@d"},
        {"mailto:a@b", false, "mailto:a@b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        const auto url = URL::fromString(c.address);
        ASSERT_TRUE(url);
        EXPECT_EQ(url->hasUserInfo(), c.userInfo);
        const URL without = url->withoutUserInfo();
        EXPECT_EQ(without.absoluteString(), c.without);
        EXPECT_FALSE(without.hasUserInfo());
        EXPECT_EQ(without.host(), url->host());
        EXPECT_EQ(without.port(), url->port());
    }
}

TEST(URLTest, QueryItemsAreDecodedOnceAndTheLastRepeatWins)
{
    const auto url = URL::fromString("app://open?name=%E7%8E%8B%20%E8%8A%B3&plus=a+b&twice=%2541&id=1&id=2&flag&&empty=");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->queryParameters(), (std::map<std::string, std::string>{
                                          {"name", "王 芳"},
                                          {"plus", "a+b"},  // "+" is not a space
                                          {"twice", "%41"}, // decoded once only
                                          {"id", "2"},
                                          {"flag", ""},
                                          {"empty", ""},
                                      }));
    const auto items = url->queryItems();
    ASSERT_EQ(items.size(), 7u); // the empty piece between "&&" is skipped
    EXPECT_EQ(items[3], (URLQueryItem{"id", "1"}));
    EXPECT_EQ(items[5], (URLQueryItem{"flag", std::nullopt}));
    EXPECT_TRUE(URL::fromString("https://example.com")->queryParameters().empty());
}

// A link of a page is resolved against the page's address as a browser resolves it (the
// reference resolution examples of RFC 3986 among them).
TEST(URLTest, ReferencesResolveAgainstABase)
{
    const auto base = *URL::fromString("http://a/b/c/d;p?q");
    const struct {
        const char* reference;
        const char* resolved; // nullptr: no URL
    } cases[] = {
        // RFC 3986, 5.4.1: normal examples.
        {"g:h", "g:h"},                   {"g", "http://a/b/c/g"},        {"./g", "http://a/b/c/g"},
        {"g/", "http://a/b/c/g/"},        {"/g", "http://a/g"},           {"//g", "http://g"},
        {"?y", "http://a/b/c/d;p?y"},     {"g?y", "http://a/b/c/g?y"},    {"#s", "http://a/b/c/d;p?q#s"},
        {"g#s", "http://a/b/c/g#s"},      {"g?y#s", "http://a/b/c/g?y#s"}, {";x", "http://a/b/c/;x"},
        {"g;x", "http://a/b/c/g;x"},      {"g;x?y#s", "http://a/b/c/g;x?y#s"},
        {".", "http://a/b/c/"},           {"./", "http://a/b/c/"},        {"..", "http://a/b/"},
        {"../", "http://a/b/"},           {"../g", "http://a/b/g"},       {"../..", "http://a/"},
        {"../../", "http://a/"},          {"../../g", "http://a/g"},
        // 5.4.2: abnormal examples.
        {"../../../g", "http://a/g"},     {"../../../../g", "http://a/g"}, {"/./g", "http://a/g"},
        {"/../g", "http://a/g"},          {"g.", "http://a/b/c/g."},      {".g", "http://a/b/c/.g"},
        {"g..", "http://a/b/c/g.."},      {"..g", "http://a/b/c/..g"},    {"./../g", "http://a/b/g"},
        {"./g/.", "http://a/b/c/g/"},     {"g/./h", "http://a/b/c/g/h"},  {"g/../h", "http://a/b/c/h"},
        {"g;x=1/./y", "http://a/b/c/g;x=1/y"}, {"g;x=1/../y", "http://a/b/c/y"},
        {"g?y/./x", "http://a/b/c/g?y/./x"}, {"g?y/../x", "http://a/b/c/g?y/../x"},
        {"g#s/./x", "http://a/b/c/g#s/./x"}, {"g#s/../x", "http://a/b/c/g#s/../x"}, {"http:g", "http:g"},
        // Not in the table: an empty reference is no URL (as URL(string:relativeTo:) reads it),
        // nor is text with a space; an absolute address stands.
        {"", nullptr},                    {"a b", nullptr},               {"https://x.example/p", "https://x.example/p"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reference);
        auto resolved = URL::fromString(c.reference, base);
        if (!c.resolved) {
            EXPECT_FALSE(resolved);
            continue;
        }
        ASSERT_TRUE(resolved);
        EXPECT_EQ(resolved->absoluteString(), c.resolved);
    }
    EXPECT_FALSE(URL::fromString("g", *URL::fromString("/relative/base"))) << "a base must be absolute";
    EXPECT_EQ(URL::fromString("about", *URL::fromString("http://127.0.0.1:8080"))->absoluteString(),
              "http://127.0.0.1:8080/about");
}

TEST(URLTest, PercentEncodingWithTheQueryAllowedSet)
{
    EXPECT_EQ(addingPercentEncoding("a b&c=d/e?f:g@h+i~j中#%[]\"", CharacterSet::urlQueryAllowed()),
              "a%20b&c=d/e?f:g@h+i~j%E4%B8%AD%23%25%5B%5D%22");
    EXPECT_EQ(addingPercentEncoding("😀", CharacterSet::alphanumerics()), "%F0%9F%98%80");
    EXPECT_EQ(addingPercentEncoding("é1", CharacterSet::alphanumerics()), "é1"); // allowed letters stay

    EXPECT_EQ(removingPercentEncoding("%E4%B8%AD+%41"), "中+A");
    EXPECT_FALSE(removingPercentEncoding("%E4%B8"));  // not UTF-8
    EXPECT_FALSE(removingPercentEncoding("100%"));
    // Encoding then decoding gives the text back.
    const std::string text = "name=王 芳&x=1%";
    EXPECT_EQ(removingPercentEncoding(addingPercentEncoding(text, CharacterSet::alphanumerics())), text);
}

class URLDataTest : public PlatformTest {};

TEST_F(URLDataTest, DataContentsOfDataAndFileURLs)
{
    struct Case {
        const char* url;
        std::optional<std::string> bytes;
    };
    const Case cases[] = {
        {"data:text/plain;base64,SGVsbG8sIOS4lueVjA==", "Hello, 世界"},
        {"data:;BASE64,SGk", "Hi"},                   // padding optional
        {"data:,Hello%2C%20World", "Hello, World"},
        {"data:text/plain,", ""},
        {"data:image/png;base64,SGk*", std::nullopt}, // not base64
        {"data:text/plain;base64", std::nullopt},      // no comma
        {"https://example.com/file.txt", std::nullopt}, // needs the network
    };
    for (const auto& c : cases) {
        const auto url = URL::fromString(c.url);
        ASSERT_TRUE(url) << c.url;
        const auto data = dataContentsOf(*url);
        if (c.bytes) {
            ASSERT_TRUE(data) << c.url;
            EXPECT_EQ(stringFromData(*data), *c.bytes) << c.url;
        } else {
            EXPECT_FALSE(data) << c.url;
        }
    }

    ASSERT_TRUE(writeFileAtomically(home() / "a b.txt", dataFromString("file bytes"), 0600));
    const auto file = URL::fromString("file://" + addingPercentEncoding((home() / "a b.txt").string(), CharacterSet::urlQueryAllowed()));
    ASSERT_TRUE(file);
    EXPECT_EQ(dataContentsOf(*file), dataFromString("file bytes"));
    EXPECT_FALSE(dataContentsOf(*URL::fromString("file:///no/such/file")));
}

} // namespace
