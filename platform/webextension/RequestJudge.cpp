/*
 * Settles a request by the first test that applies, so their order is part of the rule; the
 * callbacks are asked only once the addresses decide nothing.
 */
#include "platform/webextension/RequestJudge.hpp"

#include "platform/net/AddressReach.hpp"

bool refused(const PageRequest& request)
{
    const AddressReach target = AddressReach::of(request.target);
    if (target.kind == AddressReach::Kind::nothing || (target.kind == AddressReach::Kind::host && !target.local())) {
        return false;
    }
    if (target.kind == AddressReach::Kind::unreadable) {
        return true;
    }
    // Tested before the page's own navigation: one redirected from a public host to a local one is
    // refused too.
    if (request.redirectedFrom) {
        return !AddressReach::of(request.redirectedFrom).local();
    }
    if (request.topNavigation && request.target == request.pageAddress) {
        return false;
    }
    if (!AddressReach::of(request.documentOrigin()).local()) {
        return true;
    }
    if (request.referrer && AddressReach::of(request.referrer).local()) {
        return false;
    }
    return request.otherOriginFramed();
}
