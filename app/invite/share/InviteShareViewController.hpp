#pragma once
// The invite poster page: the invite poster over a full-screen background, with the invitation
// card along its bottom edge, a back button of its own (the navigation bar is hidden) and two
// buttons at the bottom: "Save to album" and "Share poster". The page, its numbers and its
// actions are the share-poster page's (SharePosterPage.hpp), which it shares with the free-card
// poster.
//
// The opener sets `model` before the push (Common::showInviteShare); the page is built from it
// once, when it loads. Without a record the poster has no card and is still saved and shared.
#include "app/base/controller/BaseViewController.hpp"
#include "app/invite/model/InviterModel.hpp"
#include "app/invite/share/SharePosterPage.hpp"

#include <memory>
#include <optional>

class InviteShareViewController : public BaseViewController {
public:
    std::optional<InviterModel> model;

    const std::shared_ptr<UIButton>& backButton() const { return views_.backButton; }
    const std::shared_ptr<UIImageView>& backgroudImageView() const { return views_.backgroudImageView; }
    const std::shared_ptr<UIImageView>& postImageView() const { return views_.postImageView; }
    const std::shared_ptr<InviteShareCodeView>& codeView() const { return views_.codeView; }
    const std::shared_ptr<UIButton>& saveButton() const { return views_.saveButton; }
    const std::shared_ptr<UIButton>& shareButton() const { return views_.shareButton; }

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    SharePosterViews views_;
};
