#pragma once
// An upper and a lower label, one line each, stacked with a gap and inset by sideMargin from
// both sides; each is as high as its font's line height, so the view is exactly
// top line height + spacing + bottom line height whatever the texts (also empty). The
// alignments place the texts; the owner gives the width.
//
//     auto holder = make<TitleValueLabelView>(RS::card_Holder(), name,
//         TitleValueLabelViewOptions{.sideMargin = 0, .topAlign = NSTextAlignment::left,
//                                    .bottomAlign = NSTextAlignment::left});
//
// The bare creation (make<TitleValueLabelView>(frame)) builds no labels.
#include "app/extensions/UIFontExt.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/core/UIView.hpp"
#include "platform/ui/text/NSParagraphStyle.hpp"

#include <memory>
#include <string>

class UILabel;

struct TitleValueLabelViewOptions {
    CGFloat spacing = 4;
    CGFloat sideMargin = 10;
    UIColor topTextColor = Color::text();
    UIColor bottomTextColor = Color::subText();
    UIFont topFont = UIFontExt::roboto_bold(14);
    UIFont bottomFont = UIFontExt::system(12);
    NSTextAlignment topAlign = NSTextAlignment::center;
    NSTextAlignment bottomAlign = NSTextAlignment::center;
};

class TitleValueLabelView : public UIView {
public:
    explicit TitleValueLabelView(CGRect frame = {}) : UIView(frame) {}
    TitleValueLabelView(std::string topText, std::string bottomText, TitleValueLabelViewOptions options = {});

    const std::shared_ptr<UILabel>& topLabel() const { return topLabel_; }
    const std::shared_ptr<UILabel>& bottomLabel() const { return bottomLabel_; }

protected:
    void initialize() override;

private:
    void setupViews();

    bool builds_ = false;
    std::string topText_;
    std::string bottomText_;
    TitleValueLabelViewOptions options_;

    std::shared_ptr<UILabel> topLabel_;
    std::shared_ptr<UILabel> bottomLabel_;
};
