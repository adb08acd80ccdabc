#pragma once
// The version-update popup: a header picture, the title "Version update", the server's update
// text and an "Update" button that opens the update address (the popup stays). An optional
// update also has a close button on the picture and closes on a background tap; a forced one
// has neither, so it stays on screen.
#include "app/common/model/VersionModel.hpp"
#include "app/popup/BasePopupView.hpp"

#include <memory>
#include <optional>

class UIButton;
class UIImageView;
class UILabel;

// The width-to-height ratio of the header picture (109 : 57).
inline constexpr double imagescale = 109.0 / 57.0;

class VersionUpdateAlert : public BasePopupView {
public:
    VersionUpdateAlert(VersionModel model, bool force) : model_(std::move(model)), force_(force) {}

    // 48 points narrower than the screen.
    CGFloat widthAdaptePercent() const override;

protected:
    void initialize() override;

private:
    void setupViews();
    // What the record and the flag decide: the update text, the close button, the background tap.
    void updateViews();
    // Opens the update address; the popup stays.
    void updateAction();
    void closeAction();

    std::shared_ptr<UIImageView> imageView_;
    std::shared_ptr<UIView> container_;
    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<UILabel> contentLabel_;
    std::shared_ptr<UIButton> button_;
    std::shared_ptr<UIButton> closeButton_;
    std::optional<VersionModel> model_;
    bool force_ = false;
};
