/*
 * Builds the invite poster page on load and keeps its views in views_, so that each layout pass
 * can arrange the buttons again.
 */
#include "app/invite/share/InviteShareViewController.hpp"

#include "app/resources/R.hpp"

void InviteShareViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    views_ = buildSharePosterPage(*this, RI::icon_invite_poster(), model);
}

void InviteShareViewController::viewDidLayoutSubviews()
{
    BaseViewController::viewDidLayoutSubviews();
    arrangeSharePosterButtons(views_);
}
