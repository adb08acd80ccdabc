#pragma once
// One operation button of a card: a picture, a title and the in-app route link it opens (the
// screens add the card with cardRouteLink, RouterType.hpp). `local` says the icon names an
// image of the app; otherwise it is the address of a remote image. The presets are the fixed
// buttons of some card statuses.
#include "platform/foundation/JsonMapping.hpp"

#include <string>

struct CardOperation {
    std::string icon;
    std::string title;
    std::string router;
    bool local = false;

    // Built anew on every call; the title is read in the app's current language.
    static CardOperation active();
    static CardOperation unlock();
    static CardOperation unsuspended();
    static CardOperation signFor();
    static CardOperation cvv();

    bool operator==(const CardOperation&) const = default;
};
VORLIX_MAPPABLE(CardOperation, icon, title, router, local)
