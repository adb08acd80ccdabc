#include "devserver/pictures/WebPages.hpp"

#include "devserver/pictures/ProgressPage.hpp"

#include <string_view>

namespace {

struct Page {
    std::string_view path;
    std::string_view title;
    std::string_view text;
};

constexpr Page pages[] = {
    {"/statement/Privacy-Policy.html", "Privacy Policy",
     "This local server keeps your account on this machine only. Nothing is sent anywhere else."},
    {"/statement/about-us.html", "About Us",
     "Payment cards funded from a multi-currency wallet, served here by the local server."},
};

} // namespace

std::optional<Answer> devserver::webPage(const ReceivedRequest& request)
{
    if (request.method != "GET") {
        return std::nullopt;
    }
    for (const auto& page : pages) {
        if (request.path == page.path) {
            const std::string title(page.title);
            return Answer::raw(200, "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + title +
                                        "</title></head>\n<body><h1>" + title + "</h1><p>" + std::string(page.text) +
                                        "</p></body></html>\n",
                               "text/html; charset=utf-8");
        }
    }
    return std::nullopt;
}

bool devserver::asksForWebPage(const ReceivedRequest& request)
{
    if (request.method != "GET") {
        return false;
    }
    for (const auto& page : pages) {
        if (request.path == page.path) {
            return true;
        }
    }
    return asksForProgressPage(request);
}
