#pragma once
// The fixture of the share-poster pages (the invite poster, the free-card poster): a screen test
// that pushes a page with its invitation record over the root screen, and reads the QR codes of
// the pictures the page hands on.
#include "app/invite/model/InviterModel.hpp"
#include "platform/foundation/Object.hpp"
#include "platform/ui/controllers/UINavigationController.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "tests/app/support/ScreenTest.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class UIImage;

class PosterPageTest : public ScreenTest {
protected:
    // A record whose invitation link the QR codes must read back.
    static const InviterModel& invitation();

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

    // The texts of the QR codes in the picture, as zbar reads them.
    static std::vector<std::string> decoded(const UIImage& picture);

    std::shared_ptr<UINavigationController> navigation;
};
