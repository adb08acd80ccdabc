/*
 * Serves a few fixed pages from a table built at compile time. pageAt() finds the row a request
 * asks for, and webPage() puts its title and text into the request's language and wraps them in
 * the common page. asksForWebPage() covers more than webPage() answers: it is also true for the
 * progress and invitation pages, for which webPage() returns nothing.
 */
#include "devserver/pictures/WebPages.hpp"

#include "devserver/catalogue/PeerTexts.hpp"
#include "devserver/pictures/HtmlPage.hpp"
#include "devserver/pictures/InvitationPage.hpp"
#include "devserver/pictures/ProgressPage.hpp"
#include "platform/foundation/HtmlEscaping.hpp"

#include <string_view>

namespace devserver {

namespace {

// The developers' test page lists these, by their English titles.
struct Link {
    std::string_view title;
    std::string_view address;
};

constexpr Link kTestLinks[] = {
    {"Privacy Policy", "/statement/Privacy-Policy.html"},
    {"About Us", "/statement/about-us.html"},
    {"Card progress: Physical card", "/mobile_web/process/?type=PHYSICAL"},
    {"Card progress: Virtual card", "/mobile_web/process/?type=VIRTUAL"},
    {"Invitation", "/register"},
};

std::string testLinks(Language language)
{
    std::string items;
    for (const Link& link : kTestLinks) {
        // The address goes into a quoted attribute, so it is escaped as the texts are.
        items += "<li><a href=\"" + htmlEscaped(link.address) + "\">" +
                 pageText(std::string(link.title), language) + "</a></li>\n";
    }
    return "<ul>\n" + items + "</ul>\n";
}

struct Page {
    std::string_view path;
    std::string_view title; // in English, as the texts' table has it
    std::string_view text;
    // Rows that leave this out get no list of links.
    bool links = false; // with the links of the test page
};

constexpr Page kPages[] = {
    {"/statement/Privacy-Policy.html", "Privacy Policy",
     "This local server keeps your account on this machine only. Nothing is sent anywhere else."},
    {"/statement/about-us.html", "About Us",
     "Payment cards funded from a multi-currency wallet, served here by the local server."},
    {"/mobile_web/testindex/", "H5 test page", "The web pages this local server serves.", true},
};

const Page* pageAt(const ReceivedRequest& request)
{
    // Taken by reference because the address of the row is returned: it points into kPages, which
    // lives as long as the program, while a copy would be gone after the loop.
    for (const auto& page : kPages) {
        if (asksForPage(request, page.path)) {
            return &page;
        }
    }
    return nullptr;
}

} // namespace

std::optional<Answer> webPage(const ReceivedRequest& request)
{
    const Page* page = pageAt(request);
    if (!page) {
        return std::nullopt;
    }
    const Language language = pageLanguage(request);
    // Kept unescaped, since htmlPage takes it in this form; only its use in the heading below is
    // escaped here.
    const std::string title = peerText(std::string(page->title), language);
    std::string body =
        "<h1>" + htmlEscaped(title) + "</h1>\n<p>" + pageText(std::string(page->text), language) + "</p>\n";
    if (page->links) {
        body += testLinks(language);
    }
    return htmlPage(language, title, body);
}

bool asksForWebPage(const ReceivedRequest& request)
{
    return pageAt(request) || asksForProgressPage(request) || asksForInvitationPage(request);
}

} // namespace devserver
