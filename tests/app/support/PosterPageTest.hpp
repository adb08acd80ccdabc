#pragma once
// The fixture of the share-poster pages (the invite poster, the free-card poster): a screen test
// that pushes a page with its invitation record over the root screen. The QR codes of the
// pictures a page hands on are read with qr_fixtures::decodedTexts.
#include "app/invite/model/InviterModel.hpp"
#include "platform/foundation/Object.hpp"
#include "platform/ui/controllers/UINavigationController.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "tests/app/support/ScreenTest.hpp"

#include <memory>
#include <optional>

class PosterPageTest : public ScreenTest {
protected:
    // A record whose invitation link the QR codes must read back.
    static const InviterModel& invitation()
    {
        static const InviterModel model{.inviteAddress = "https://pay.example.test/r/AB12CD", .inviteCode = "AB12CD"};
        return model;
    }

    // A new page of that class with the record, pushed without animation over the root screen
    // in a new navigation stack, and laid out.
    template <class Page>
    std::shared_ptr<Page> open(std::optional<InviterModel> model = invitation())
    {
        auto page = make<Page>();
        page->model = std::move(model);
        navigation = make<UINavigationController>(root);
        window->setRootViewController(navigation);
        navigation->pushViewController(page, false);
        drain();
        window->layoutIfNeeded();
        return page;
    }

    std::shared_ptr<UINavigationController> navigation;
};
