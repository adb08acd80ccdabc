// Whose a host is, and how a line too narrow for it shows it: its end, always.
#include "platform/net/HostShown.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace {

// A line that holds `characters` characters (a measure by count: "…" is one).
auto lineOf(std::size_t characters)
{
    return [characters](std::string_view text) {
        std::size_t count = 0;
        for (unsigned char c : text) {
            count += (c & 0xC0) != 0x80;
        }
        return count <= characters;
    };
}

constexpr const char* kLookAlike =
    "wallet.vorlix.com.sign-in.session-expired.verify-your-account.customer-care.help.attacker-domain.test";

TEST(HostShownTest, TheRegistrableDomainIsTheNameUnderAPublicSuffix)
{
    const struct {
        const char* host;
        std::optional<std::string> domain;
    } cases[] = {
        {kLookAlike, "attacker-domain.test"},
        {"A.Example.CO.UK", "Example.CO.UK"},  // as written, matched in any case
        {"login.example.com.", "example.com"}, // a final dot
        {"someone.github.io", "someone.github.io"},
        {"login.xn--e1afmkfd.xn--p1ai", "xn--e1afmkfd.xn--p1ai"}, // an IDN as the address writes it
        {"co.uk", std::nullopt},
        {"localhost", std::nullopt},
        {"203.0.113.7", std::nullopt},
        {"2001:db8::1", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(registrableDomain(c.host), c.domain) << c.host;
    }
}

// A host in the form an address bar shows it, however the address wrote it.
TEST(HostShownTest, AHostIsShownInItsCanonicalForm)
{
    const struct {
        const char* host;
        const char* canonical;
    } cases[] = {
        {"16909060", "1.2.3.4"},           {"0x1.2.0x304", "1.2.3.4"},
        {"127.1", "127.0.0.1"},            {"0300.0250.1.1", "192.168.1.1"},
        {"PUBLIC.TEST", "public.test"},    {"Login.Example.CO.UK.", "login.example.co.uk."},
        {"[2001:DB8:0:0::1]", "2001:db8::1"}, {"FE80::1", "fe80::1"},
        {"1.2.3.example", "1.2.3.example"}, {"news.example", "news.example"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(canonicalHost(c.host), c.canonical) << c.host;
    }
}

// A host that does not fit keeps its registrable domain and as many labels before it as fit,
// the rest cut from the start; one that fits, an IP address and a registrable domain too long by
// itself are shown whole; a port stays after it.
TEST(HostShownTest, ALongHostShowsItsEnd)
{
    const struct {
        std::string host;
        std::optional<int> port;
        std::size_t line;
        std::string shown;
    } cases[] = {
        {kLookAlike, std::nullopt, 44, "…customer-care.help.attacker-domain.test"},
        {kLookAlike, 8443, 44, "…help.attacker-domain.test:8443"},
        {kLookAlike, std::nullopt, 10, "…attacker-domain.test"}, // the domain whole, wider than the line
        {kLookAlike, std::nullopt, 200, kLookAlike},
        {"news.example.com", std::nullopt, 30, "news.example.com"},
        {"news.example.com", 8080, 30, "news.example.com:8080"},
        {"a.b.c.d.example.co.uk", std::nullopt, 18, "…c.d.example.co.uk"},
        {"a.b.c.d.example.com.", std::nullopt, 17, "…c.d.example.com."},
        {"mail.login.xn--e1afmkfd.xn--p1ai", std::nullopt, 28, "…login.xn--e1afmkfd.xn--p1ai"},
        {"a.b.verify-account.intranet", std::nullopt, 12, "…verify-account.intranet"}, // the list's default rule
        {"averyveryverylongname", std::nullopt, 5, "averyveryverylongname"}, // one label: nothing to cut
        {"203.0.113.7", 8080, 4, "203.0.113.7:8080"},
        {"2001:db8:85a3::8a2e:370:7334", 443, 4, "[2001:db8:85a3::8a2e:370:7334]:443"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shownHost(c.host, c.port, lineOf(c.line)), c.shown) << c.host << " in " << c.line;
    }
}

} // namespace
