#pragma once
// The invitation card along the bottom edge of a share poster: the invitation code in large
// type over "Scan code to join <app name>" (white, aligned left, the second line wrapping), and
// the QR code of the invitation link, 54 × 54, 24 from the right edge. The card has no
// background of its own, so the poster shows through; the code keeps its white quiet zone, so it
// scans on a dark poster too.
//
// Made only with a record (make<InviteShareCodeView>(model)): its frame is then
// (0, 0, screenWidth − 48, that width / 2.616) and its content never changes. The host pins the
// card's left and bottom edges to the poster's and fixes its size to that frame's. The bare
// creation (make<InviteShareCodeView>(frame)) builds nothing.
#include "app/base/view/BaseView.hpp"
#include "app/invite/model/InviterModel.hpp"

#include <memory>
#include <optional>
#include <string>

class TitleValueLabelView;
class UIImageView;

// The app's display name on the posters and in their shared text: the bundle's
// "CFBundleDisplayName", else "ZIMBROOK".
std::string inviteShareAppName();

class InviteShareCodeView : public BaseView {
public:
    explicit InviteShareCodeView(CGRect frame = {}) : BaseView(frame) {}
    explicit InviteShareCodeView(InviterModel model);

    const std::shared_ptr<TitleValueLabelView>& titleView() const { return titleView_; }
    const std::shared_ptr<UIImageView>& codeImageView() const { return codeImageView_; }

protected:
    void initialize() override;

private:
    std::optional<InviterModel> model_;
    std::shared_ptr<TitleValueLabelView> titleView_;
    std::shared_ptr<UIImageView> codeImageView_;
};
