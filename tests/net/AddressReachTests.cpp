// What an address as WebKit writes it reaches: its host read from the authority alone, whatever
// its path and query hold, and what cannot be read said to be so (its caller refuses it).
#include "platform/net/AddressReach.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Kind = AddressReach::Kind;

TEST(AddressReachTest, TheHostIsReadFromTheAuthorityAloneAndTheRestIsUnreadable)
{
    struct Case {
        const char* address;
        Kind kind;
        const char* host;
        bool local;
    };
    for (const Case& c : {
             Case{"http://127.0.0.1:18080/a.png?%zz", Kind::host, "127.0.0.1", true},
             Case{"http://127.0.0.1/b|c?x=|", Kind::host, "127.0.0.1", true},
             Case{"HTTPS://user:pw@Example.COM:8443/", Kind::host, "Example.COM", false},
             Case{"ws://[::1]:9/s", Kind::host, "::1", true},
             Case{"wss://[2001:4860::8888]/s", Kind::host, "2001:4860::8888", false},
             Case{"http://a@b@localhost./x", Kind::host, "localhost.", true},
             Case{"http://public.test?q=http://127.0.0.1/", Kind::host, "public.test", false},
             Case{"http://public.test#@127.0.0.1/", Kind::host, "public.test", false},
             Case{"data:text/html,<img src=http://127.0.0.1/>", Kind::nothing, "", false},
             Case{"blob:http://public.test/0f6c", Kind::nothing, "", false},
             Case{"about:blank", Kind::nothing, "", false},
             Case{"javascript:void(0)", Kind::nothing, "", false},
             Case{"http:///path", Kind::unreadable, "", false},
             Case{"http://[::1/", Kind::unreadable, "", false},
             Case{"http://[::1]x/", Kind::unreadable, "", false},
             Case{"http://127.0.0.1:8x/", Kind::unreadable, "", false},
             Case{"http://127.0.0.%31/", Kind::unreadable, "", false},
             Case{"http://a b/", Kind::unreadable, "", false},
             Case{"mailto:a@127.0.0.1", Kind::unreadable, "", false},
             Case{"/relative", Kind::unreadable, "", false},
             Case{"", Kind::unreadable, "", false},
             Case{"null", Kind::unreadable, "", false},
         }) {
        const AddressReach reach = AddressReach::of(c.address);
        EXPECT_EQ(reach.kind, c.kind) << c.address;
        EXPECT_EQ(reach.host, c.host) << c.address;
        EXPECT_EQ(reach.local(), c.local) << c.address;
    }
}

// What a request goes out as: its authority without a user name or password, the rest as it is.
TEST(AddressReachTest, AUserNameAndPasswordAreTakenOutOfTheAuthorityAlone)
{
    for (const auto& [address, sent] : std::vector<std::pair<std::string, std::string>>{
             {"http://someone:secret@public.test/a?b#c", "http://public.test/a?b#c"},
             {"https://a@b@Example.COM:8443", "https://Example.COM:8443"},
             {"http://public.test/x?to=http://u:p@127.0.0.1/", "http://public.test/x?to=http://u:p@127.0.0.1/"},
             {"http://public.test#@127.0.0.1/", "http://public.test#@127.0.0.1/"},
             {"data:text/html,<a href=http://u@host/>", "data:text/html,<a href=http://u@host/>"},
             {"mailto:a@example.com", "mailto:a@example.com"},
             {"", ""},
         }) {
        EXPECT_EQ(AddressReach::withoutUserInfo(address), sent) << address;
    }
}

} // namespace
