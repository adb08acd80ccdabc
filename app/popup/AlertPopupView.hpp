#pragma once
// A button-less notice: a card 260 points wide and 200 high with a 88-point picture straddling
// its top edge, an orange content text and a grey tips text under it, centred. It closes by a
// tap on the backdrop (while backgoundTapDismissEnable) or by its owner's dismiss(block).
//
//     make<AlertPopupView>(AlertPopupConfig{RI::icon_apply_gifts(), AlertPopupView::contentAttr(RS::...),
//                                           AlertPopupView::tipsAttr(RS::...)})
//         ->showPopup();
//
// The notice is 260 x 240 on every screen. The content keeps its fitted height; the tips take
// what is left of the 85 points the two share and are clipped when that runs out.
#include "app/popup/BasePopupView.hpp"
#include "platform/ui/text/NSAttributedString.hpp"

#include <memory>
#include <optional>
#include <string>

class UIImage;
class UIImageView;
class UILabel;

struct AlertPopupConfig {
    std::shared_ptr<UIImage> image = {};
    NSAttributedString content = {};
    NSAttributedString tips = {};
};

class AlertPopupView : public BasePopupView {
public:
    // Orange semibold 18, centred, line spacing 3.
    static NSAttributedString contentAttr(const std::string& text);
    // Grey system 14, centred, line spacing 3.
    static NSAttributedString tipsAttr(const std::string& text);

    explicit AlertPopupView(const AlertPopupConfig& config);
    AlertPopupView(std::shared_ptr<UIImage> image, NSAttributedString content, NSAttributedString tips);

    CGFloat widthAdaptePercent() const override;

protected:
    void initialize() override;

private:
    void setupViews();

    std::shared_ptr<UIImage> image_;
    std::optional<NSAttributedString> content_;
    std::optional<NSAttributedString> tips_;
    std::shared_ptr<UIView> container_;
    std::shared_ptr<UIImageView> imageView_;
    std::shared_ptr<UILabel> contentL_;
    std::shared_ptr<UILabel> tipL_;
};
