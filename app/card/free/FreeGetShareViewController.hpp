#pragma once
// The free-card activity's poster page: the free-card poster over a full-screen background, with
// the user's invitation card along its bottom edge, a back button of its own (the navigation
// bar is hidden) and two buttons at the bottom: "Save to album" and "Share poster". The page,
// its numbers and its actions are the share-poster page's (app/invite/share/SharePosterPage.hpp),
// which it shares with the invite poster; it sends no request of its own.
//
// The activity page sets `model` (the user's invitation record) before the push; the page is
// built from it once, when it loads. Without a record the poster has no card and is still saved
// and shared.
#include "app/base/controller/BaseViewController.hpp"
#include "app/invite/model/InviterModel.hpp"
#include "app/invite/share/SharePosterPage.hpp"

#include <optional>

class FreeGetShareViewController : public BaseViewController {
public:
    std::optional<InviterModel> model;

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    SharePosterViews views_;
};
