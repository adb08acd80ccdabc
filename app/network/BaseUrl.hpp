#pragma once
// The server base addresses: the API, the web pages and a socket endpoint. Fixed in the build;
// tests and demos point the app at the local server peer through $VORLIX_API_URL and
// $VORLIX_WEB_URL (read once, at first use). There is no other switch.
#include <optional>
#include <string>
#include <string_view>

struct BaseUrl {
    // The service's public web host as the build knows it, whatever $VORLIX_WEB_URL says: the
    // address other copies of the app agree on (the receive code's prefix is made from it).
    static constexpr std::string_view builtInWebDomain = "https://h5.vorlix.app";
    // The host of the service's web pages under test (plain http, never given the sign-in token),
    // beside the built-in web host; a configured web address has its test page itself.
    static constexpr std::string_view testWebHost = "h5-test.vorlix.app";

    std::optional<std::string> frontDomain;
    std::optional<std::string> webDomain;
    std::optional<std::string> socketDomain;

    static const BaseUrl& manager();
};

// The addresses of the app's web pages.
namespace WebUrls {
// frontDomain + "/statement/Privacy-Policy.html", computed once.
const std::string& privcy();
// frontDomain + "/statement/about-us.html", computed once.
const std::string& about();
// The card-progress page: webDomain + "/mobile_web/process/?cardId=<id>&type=<type>", or
// "?type=<type>" without an id. Both values are percent-encoded, so a value holding "&" or
// "#" cannot change the address.
std::string progress(const std::optional<std::string>& cardId, const std::string& type);
// The developers' H5 test page, computed once: "http://" + BaseUrl::testWebHost +
// "/mobile_web/testindex/" on the built-in web host, else webDomain + "/mobile_web/testindex/"
// (the local peer serves it, as every page the app builds an address of).
const std::string& testIndex();
} // namespace WebUrls
