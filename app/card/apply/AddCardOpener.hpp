#pragma once
// How a card-product page opens the application form (AddCardViewController) for a product:
// with a filled wallet-asset cache the form is pushed on the page's stack at once; with an empty
// one the page shows the indicator, the cache is refreshed once, and the form is pushed when the
// refresh ends, whatever it brought. While a refresh runs, further opens do nothing (one fetch,
// one form); a page gone before the refresh ends pushes nothing.
//
//     opener_.open(*this, product);   // a member of the page, in its button's action
#include "app/card/model/CardTypeModel.hpp"

#include <memory>

class UIViewController;

class AddCardOpener {
public:
    void open(UIViewController& page, const CardTypeModel& cardType);

private:
    // Shared with the refresh's completion, which may end after the page (and this) have gone.
    std::shared_ptr<bool> loading_ = std::make_shared<bool>(false);
};
