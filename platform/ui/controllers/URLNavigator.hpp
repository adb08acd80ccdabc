#pragma once
// The URL-pattern navigator: route links registered with screen factories, and opening a link
// by pushing the screen its factory makes.
//
//     navigator.register_("zimbrook://vip.route/zimbrook/service",
//                         [](const std::string& url, const URLNavigator::Values&, const std::any&) {
//                             return make<ServiceViewController>();
//                         });
//     navigator.push("zimbrook://vip.route/zimbrook/service?from=push");
//
// Matching: a link matches the pattern equal to its text before "?" (or "#"), compared
// case-sensitively, with one trailing "/" on either side ignored. Patterns are literal (no
// placeholders), so `values` is always empty. The factory gets the link exactly as given,
// fragment and all, so a route can read more than the query map offers (an embedded address
// that carries its own "?", "&" or "#"); queryParameters() is that map.
//
// push() puts the screen on `from`, else on the navigation stack of the screen on top: the key
// window's root, followed through presented screens, the selected tab and the top of each
// navigation stack. A link that matches nothing, a factory that returns no screen, or no stack
// to push on: nothing happens (the last with one NSLog line). Main thread only.
#include "platform/ui/controllers/UINavigationController.hpp"
#include "platform/ui/controllers/UIViewController.hpp"

#include <any>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class URLNavigator {
public:
    using Values = std::map<std::string, std::string>;
    using ViewControllerFactory = std::function<std::shared_ptr<UIViewController>(
        const std::string& url, const Values& values, const std::any& context)>;

    // A second registration of a pattern replaces the first, with an NSLog line.
    void register_(const std::string& pattern, ViewControllerFactory factory);

    // The screen the link's factory makes, not pushed; nullptr without a match or a screen.
    std::shared_ptr<UIViewController> viewController(const std::string& url, const std::any& context = {}) const;
    // Opens the link; the pushed screen, or nullptr.
    std::shared_ptr<UIViewController> push(const std::string& url, const std::any& context = {},
                                           const std::shared_ptr<UINavigationController>& from = nullptr,
                                           bool animated = true);

    // The link's query: the text after a "?" that comes before any "#", up to the "#", split at "&" (empty pieces
    // skipped), each name and value percent-decoded once ("+" stays "+"; a broken escape
    // stays as written); a name without "=" maps to ""; a repeated name keeps its last value.
    static Values queryParameters(const std::string& url);
    // What a link is matched on (see the top of this file).
    static std::string matchKey(const std::string& url);
    // The screen on top, as push() finds it; nullptr without a key window.
    static std::shared_ptr<UIViewController> topMostViewController();

    // Records: the patterns in the order of registration; the latest openings (at most
    // kOpenLogLimit), oldest first.
    std::vector<std::string> patterns() const;
    struct Opening {
        std::string url;
        std::optional<std::string> pattern; // the pattern it matched
        bool pushed = false;
    };
    static constexpr std::size_t kOpenLogLimit = 100;
    const std::vector<Opening>& openLog() const { return openLog_; }

private:
    const std::pair<std::string, ViewControllerFactory>* match(const std::string& url) const;

    std::vector<std::pair<std::string, ViewControllerFactory>> routes_; // by match key
    std::vector<std::string> patterns_;
    std::vector<Opening> openLog_;
};
