// What counts as an address of this machine or its network, by the text of a host.
#include "platform/net/LocalAddress.hpp"

#include <gtest/gtest.h>

#include <string_view>

namespace {

TEST(LocalAddressTest, LoopbackPrivateLinkLocalAndLocalhostNamesAreLocal)
{
    struct Case {
        std::string_view host;
        bool local;
    };
    for (const auto& c : {
             Case{"127.0.0.1", true},          Case{"127.255.1.2", true},   Case{"0.0.0.0", true},
             Case{"10.20.30.40", true},        Case{"172.16.0.1", true},    Case{"172.31.255.255", true},
             Case{"172.15.255.255", false},    Case{"172.32.0.0", false},   Case{"192.168.1.1", true},
             Case{"192.169.0.1", false},       Case{"169.254.169.254", true}, Case{"8.8.8.8", false},
             Case{"::1", true},                Case{"[::1]", true},         Case{"::", true},
             Case{"fe80::1", true},            Case{"fe80::1%eth0", true},  Case{"febf::1", true},
             Case{"fec0::1", false},           Case{"fc00::1", true},       Case{"fd12:3456::1", true},
             Case{"::ffff:10.0.0.1", true},    Case{"::ffff:8.8.8.8", false}, Case{"2001:db8::1", false},
             Case{"localhost", true},          Case{"LocalHost.", true},    Case{"app.localhost", true},
             Case{"notlocalhost", false},      Case{"localhost.example", false}, Case{"cards.example", false},
             Case{"", false},
         }) {
        EXPECT_EQ(isLocalHost(c.host), c.local) << c.host;
    }
}

} // namespace
