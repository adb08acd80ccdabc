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
             Case{"fec0::1", true},            Case{"fc00::1", true},       Case{"fd12:3456::1", true},
             Case{"::ffff:10.0.0.1", true},    Case{"::ffff:8.8.8.8", false}, Case{"2606:4700::1111", false},
             Case{"localhost", true},          Case{"LocalHost.", true},    Case{"app.localhost", true},
             Case{"notlocalhost", false},      Case{"localhost.example", false}, Case{"cards.example", false},
             Case{"", false},
         }) {
        EXPECT_EQ(isLocalHost(c.host), c.local) << c.host;
    }
}

// The special-purpose blocks that are not globally reachable, at their edges, beside the public
// addresses next to them; the exceptions the registries carve out of a local block; and IPv6
// forms that carry an IPv4 address, judged by it.
TEST(LocalAddressTest, SpecialPurposeBlocksAndEmbeddedIPv4AreJudgedByTheRegistries)
{
    struct Case {
        std::string_view address;
        bool local;
    };
    for (const auto& c : {
             // IPv4
             Case{"100.64.0.1", true},          Case{"100.127.255.255", true},  Case{"100.63.255.255", false},
             Case{"100.128.0.0", false},        Case{"198.18.0.1", true},       Case{"198.19.255.255", true},
             Case{"198.20.0.0", false},         Case{"198.17.255.255", false},  Case{"192.0.0.8", true},
             Case{"192.0.0.9", false},          Case{"192.0.0.10", false},      Case{"192.0.0.170", true},
             Case{"192.0.2.1", true},           Case{"198.51.100.7", true},     Case{"203.0.113.9", true},
             Case{"240.0.0.1", true},           Case{"255.255.255.255", true},  Case{"192.31.196.1", false},
             Case{"192.88.99.1", false},        Case{"1.1.1.1", false},         Case{"127.1", true},
             Case{"0x7f000001", true},          Case{"2130706433", true},
             // IPv6 blocks
             Case{"64:ff9b:1::1", true},        Case{"100::1", true},           Case{"2001::1", true},
             Case{"2001:2::1", true},           Case{"2001:db8::1", true},      Case{"3fff::1", true},
             Case{"5f00::1", true},             Case{"2001:1::1", false},       Case{"2001:3::1", false},
             Case{"2001:20::1", false},         Case{"2001:200::1", false},     Case{"2620:4f:8000::1", false},
             // site-local and multicast: not global unicast, whatever the special registry lists
             Case{"[fec0::1]", true},           Case{"feff:ffff::1", true},     Case{"[ff02::1]", true},
             Case{"ff0e::101", true},           Case{"fbff::1", false},         Case{"224.0.0.1", true},
             Case{"239.255.255.250", true},     Case{"223.255.255.255", false},
             // IPv4 carried in IPv6
             Case{"[::127.0.0.1]", true},       Case{"::10.1.2.3", true},       Case{"::8.8.8.8", false},
             Case{"[2002:7f00:1::]", true},     Case{"2002:a00:1::1", true},    Case{"2002:808:808::1", false},
             Case{"[64:ff9b::7f00:1]", true},   Case{"64:ff9b::100.64.0.1", true}, Case{"64:ff9b::8.8.8.8", false},
             Case{"::ffff:198.18.0.1", true},
             // IPv4-translated (::ffff:0:0:0/96), in no registry: judged by its IPv4 address too
             Case{"[::ffff:0:7f00:1]", true},   Case{"::ffff:0:10.1.2.3", true},  Case{"::ffff:0:a9fe:a9fe", true},
             Case{"::ffff:0:8.8.8.8", false},   Case{"[::ffff:0:808:808]", false},
         }) {
        EXPECT_EQ(isLocalAddress(c.address), c.local) << c.address;
        EXPECT_EQ(isLocalHost(c.address), c.local) << c.address;
    }
}

// Whether a host is written as an IP address (shown whole, never cut as a name is), in every
// form the resolver reads as one.
TEST(LocalAddressTest, AnIPAddressIsToldFromAName)
{
    for (const char* address : {"8.8.8.8", "127.1", "0x7f000001", "2130706433", "::1", "[2001:db8::1]", "fe80::1%eth0"}) {
        EXPECT_TRUE(isIPAddress(address)) << address;
    }
    for (const char* name : {"example.com", "localhost", "1.2.3.4.example", "[example.com]", "", "::g"}) {
        EXPECT_FALSE(isIPAddress(name)) << name;
    }
}

} // namespace
