/*
 * Assembles the server and web page addresses into one shared set and hands out references into
 * it; only the process page is put together per call. The API and web bases may come from the
 * environment, the socket base is a constant. The statement pages hang off the API base, the
 * process and test pages off the web base.
 */
#include "app/network/BaseUrl.hpp"

#include "platform/foundation/ProcessState.hpp"
#include "platform/net/Target.hpp"

#include <cstdlib>

namespace {

constexpr const char* kFrontDomain = "https://api.vorlix.app";
// The view covers a whole string literal, so data() is null-terminated and can serve as a C
// string.
constexpr const char* kWebDomain = BaseUrl::builtInWebDomain.data();
constexpr const char* kSocketDomain = "ws://ws.vorlix.app";

std::string fromEnvironment(const char* name, const char* fallback)
{
    // A variable set to an empty string counts as unset and gives the fallback.
    const char* value = std::getenv(name);
    return value && *value ? value : fallback;
}

struct Addresses {
    BaseUrl base;
    std::string privcy;
    std::string about;
    std::string testIndex;
};

ProcessGlobal<Addresses>& addresses()
{
    static ProcessGlobal<Addresses> global([] {
        auto made = std::make_shared<Addresses>();
        made->base.frontDomain = fromEnvironment("VORLIX_API_URL", kFrontDomain);
        made->base.webDomain = fromEnvironment("VORLIX_WEB_URL", kWebDomain);
        made->base.socketDomain = kSocketDomain;
        // Reads the optional assigned above, so the bases must be filled in before the page
        // addresses.
        made->privcy = *made->base.frontDomain + "/statement/Privacy-Policy.html";
        made->about = *made->base.frontDomain + "/statement/about-us.html";
        // The service's own web host has its test host beside it; any other web address (the
        // local peer's) serves its test page itself.
        made->testIndex = (*made->base.webDomain == kWebDomain ? "http://" + std::string(BaseUrl::testWebHost)
                                                                 : *made->base.webDomain) +
                          "/mobile_web/testindex/";
        return made;
    });
    return global;
}

} // namespace

const BaseUrl& BaseUrl::manager()
{
    return addresses().get().base;
}

const std::string& WebUrls::privcy()
{
    return addresses().get().privcy;
}

const std::string& WebUrls::about()
{
    return addresses().get().about;
}

std::string WebUrls::progress(const std::optional<std::string>& cardId, const std::string& type)
{
    std::string address = BaseUrl::manager().webDomain.value_or("") + "/mobile_web/process/?";
    // A present but empty id still adds "cardId=&"; only nullopt leaves the parameter out.
    if (cardId) {
        address += "cardId=" + percentEncodeQueryComponent(*cardId) + "&";
    }
    return address + "type=" + percentEncodeQueryComponent(type);
}

const std::string& WebUrls::testIndex()
{
    return addresses().get().testIndex;
}
