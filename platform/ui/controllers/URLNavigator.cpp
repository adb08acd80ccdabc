/*
 * Maps links to screens and pushes them on a navigation stack. Registering stores a factory under
 * a normalised key; opening a link reduces it to the same kind of key, runs the factory found and
 * looks for a stack to push on. routes_ and patterns_ run in parallel, so an index into one serves
 * the other. Openings go into a bounded log whether or not a screen was pushed. Factories get an
 * empty value map and can call the static query parser on the link.
 */
#include "platform/ui/controllers/URLNavigator.hpp"

#include "platform/foundation/ServiceCalls.hpp"
#include "platform/foundation/SystemLog.hpp"
#include "platform/foundation/URL.hpp"
#include "platform/ui/controllers/UITabBarController.hpp"
#include "platform/ui/core/UIApplication.hpp"
#include "platform/ui/core/UIWindow.hpp"

#include <algorithm>
#include <string_view>

namespace {

std::string decodedOrRaw(std::string_view text)
{
    // Decoding is all or nothing: when it fails, the whole text comes back raw, valid escapes
    // included.
    auto decoded = removingPercentEncoding(text);
    return decoded ? *decoded : std::string(text);
}

} // namespace

std::string URLNavigator::matchKey(const std::string& url)
{
    std::string key = url.substr(0, url.find_first_of("?#"));
    if (!key.empty() && key.back() == '/') {
        key.pop_back();
    }
    return key;
}

URLNavigator::Values URLNavigator::queryParameters(const std::string& url)
{
    Values values;
    const auto question = url.find_first_of("?#");
    if (question == std::string::npos || url[question] == '#') {
        return values; // a "?" inside the fragment starts no query
    }
    std::string_view rest(url);
    rest = rest.substr(question + 1);
    rest = rest.substr(0, rest.find('#'));
    // For "p?a=1&&b&a=2#c" the loop walks "a=1&&b&a=2" and ends with a = "2" and b = "".
    while (!rest.empty()) {
        const auto amp = rest.find('&');
        const std::string_view piece = rest.substr(0, amp);
        if (!piece.empty()) {
            // Only the first "=" splits, so "k=v=w" gives k the value "v=w".
            const auto equals = piece.find('=');
            values[decodedOrRaw(piece.substr(0, equals))] =
                equals == std::string_view::npos ? std::string() : decodedOrRaw(piece.substr(equals + 1));
        }
        if (amp == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(amp + 1);
    }
    return values;
}

void URLNavigator::register_(const std::string& pattern, ViewControllerFactory factory)
{
    service_calls::record("URLNavigator", "register " + pattern);
    const std::string key = matchKey(pattern);
    // Patterns that differ only in a final slash or a query share one key. Replacing a factory
    // leaves patterns_ with the first spelling and adds no entry, which keeps both vectors
    // aligned.
    auto found = std::find_if(routes_.begin(), routes_.end(), [&](auto& route) { return route.first == key; });
    if (found != routes_.end()) {
        NSLog("URLNavigator: %@ was registered again; the later factory replaces the earlier", pattern);
        found->second = std::move(factory);
        return;
    }
    routes_.emplace_back(key, std::move(factory));
    patterns_.push_back(pattern);
}

std::vector<std::string> URLNavigator::patterns() const
{
    return patterns_;
}

const std::pair<std::string, URLNavigator::ViewControllerFactory>* URLNavigator::match(const std::string& url) const
{
    const std::string key = matchKey(url);
    auto found = std::find_if(routes_.begin(), routes_.end(), [&](auto& route) { return route.first == key; });
    // The pointer leads into routes_, so it holds only until a registration makes the vector grow.
    return found == routes_.end() ? nullptr : &*found;
}

std::shared_ptr<UIViewController> URLNavigator::viewController(const std::string& url, const std::any& context) const
{
    const auto* route = match(url);
    return route && route->second ? route->second(url, Values{}, context) : nullptr;
}

std::shared_ptr<UIViewController> URLNavigator::topMostViewController()
{
    auto window = UIApplication::shared().keyWindow();
    auto top = window ? window->rootViewController() : nullptr;
    while (top) {
        // A presented screen is followed before tabs or stacks. The comparison with top prevents
        // an endless loop on a controller that reports itself.
        if (auto presented = top->presentedViewController(); presented && presented != top) {
            top = presented;
        } else if (auto tabs = std::dynamic_pointer_cast<UITabBarController>(top); tabs && tabs->selectedViewController()) {
            top = tabs->selectedViewController();
        } else if (auto navigation = std::dynamic_pointer_cast<UINavigationController>(top);
                   navigation && navigation->topViewController()) {
            top = navigation->topViewController();
        } else {
            break;
        }
    }
    return top;
}

std::shared_ptr<UIViewController> URLNavigator::push(const std::string& url, const std::any& context,
                                                     const std::shared_ptr<UINavigationController>& from,
                                                     bool animated)
{
    Opening opening{url, std::nullopt, false};
    std::shared_ptr<UIViewController> screen;
    if (const auto* route = match(url)) {
        // The index must be taken before the factory runs, because a registration made there could
        // move the routes.
        opening.pattern = patterns_[static_cast<std::size_t>(route - routes_.data())];
        // The factory may register or open links itself: hold it by value.
        auto factory = route->second;
        screen = factory ? factory(url, Values{}, context) : nullptr;
    }
    if (screen) {
        auto navigation = from;
        if (!navigation) {
            auto top = topMostViewController();
            // The search stops at a navigation controller only when its stack is empty; any other
            // top screen is asked for its own stack.
            navigation = std::dynamic_pointer_cast<UINavigationController>(top);
            if (!navigation && top) {
                navigation = top->navigationController();
            }
        }
        if (navigation) {
            navigation->pushViewController(screen, animated);
            opening.pushed = true;
        } else {
            NSLog("URLNavigator: no navigation stack on top to push the screen of %@", url);
            screen = nullptr;
        }
    }
    // Logging comes last, so links opened by the factory itself are listed before this one.
    openLog_.push_back(std::move(opening));
    if (openLog_.size() > kOpenLogLimit) {
        openLog_.erase(openLog_.begin());
    }
    return screen;
}
