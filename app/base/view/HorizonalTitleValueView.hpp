#pragma once
// A caption and a value on one line: the caption at the left edge at its natural width (or its
// limit width), the value from a gap after it to the right edge. With an exact gap the value
// label takes the rest of the width and its alignment places the text; with a minimum gap
// (isGreaterThanOrEqualTo) the value keeps its natural width at the right edge. Each label is
// as high as its font's line height, both centred on the view's middle line; the owner gives
// the width, the view is at least as high as the taller line.
//
//     auto fee = make<HorizonalTitleValueView>(RS::withdraw_Fee(), amount,
//         HorizonalTitleValueViewOptions{.spacing = 10, .isGreaterThanOrEqualTo = true,
//                                        .rightAlign = NSTextAlignment::right});
//
// The bare creation (make<HorizonalTitleValueView>(frame)) builds no labels.
#include "app/extensions/UIFontExt.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/core/UIView.hpp"
#include "platform/ui/text/NSParagraphStyle.hpp"

#include <memory>
#include <optional>
#include <string>

class UILabel;

struct HorizonalTitleValueViewOptions {
    CGFloat spacing = 25;
    bool isGreaterThanOrEqualTo = false;
    UIColor leftTextColor = Color::subText();
    UIColor rightTextColor = Color::text();
    UIFont leftFont = UIFontExt::system(14);
    UIFont rightFont = UIFontExt::system(14);
    NSTextAlignment leftAlign = NSTextAlignment::left;
    NSTextAlignment rightAlign = NSTextAlignment::left;
    // When set, the label is exactly this wide and a text wider than that is drawn smaller, down
    // to a quarter of its size, so that it fits.
    std::optional<CGFloat> leftLimitWidth = {};
    std::optional<CGFloat> rightLimitWidth = {};
};

class HorizonalTitleValueView : public UIView {
public:
    explicit HorizonalTitleValueView(CGRect frame = {}) : UIView(frame) {}
    HorizonalTitleValueView(std::string leftText, std::string rightText, HorizonalTitleValueViewOptions options = {});

    // The caption and the value, for the owner to change texts or colours.
    const std::shared_ptr<UILabel>& leftLabel() const { return leftLabel_; }
    const std::shared_ptr<UILabel>& rightLabel() const { return rightLabel_; }

protected:
    void initialize() override;

private:
    void setupViews();

    bool builds_ = false;
    std::string leftText_;
    std::string rightText_;
    HorizonalTitleValueViewOptions options_;

    std::shared_ptr<UILabel> leftLabel_;
    std::shared_ptr<UILabel> rightLabel_;
};
