#pragma once
// The section header over a card's recent bills: screenWidth x viewHeight() (32) on
// Color::lightBackground1(), "Today Bills" 24 from the left and, 24 from the right, the "See All"
// button with the arrow after its title (8 apart), as wide as it fits plus 8. A tap on the
// button runs seeAllBlock (nothing while it is unset). Texts are read when the header is made.
// make<BillHeader>(frame) builds nothing.
#include "app/base/view/BaseView.hpp"

#include <functional>
#include <memory>

class UIButton;
class UILabel;

class BillHeader : public BaseView {
public:
    BillHeader();
    explicit BillHeader(CGRect frame) : BaseView(frame) {}

    static CGFloat viewHeight() { return 32; }

    std::function<void()> seeAllBlock;

    void layoutSubviews() override;

protected:
    void initialize() override;

private:
    void setupViews();

    bool builds_ = false; // made with the header's own frame
    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<UIButton> seeAllButton_;
};
