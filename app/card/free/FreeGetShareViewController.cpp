/*
 * Keeps the views built at load so that each later layout pass can arrange the poster's buttons
 * again.
 */
#include "app/card/free/FreeGetShareViewController.hpp"

#include "app/resources/R.hpp"

void FreeGetShareViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    views_ = buildSharePosterPage(*this, RI::icon_card_free_poster(), model);
}

void FreeGetShareViewController::viewDidLayoutSubviews()
{
    BaseViewController::viewDidLayoutSubviews();
    arrangeSharePosterButtons(views_);
}
