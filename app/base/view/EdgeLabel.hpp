#pragma once
// A label that keeps a margin between its text and its edges, so a label with a background and
// rounded corners reads as a badge, a pill or a tip box without a container:
//
//     auto badge = chain<EdgeLabel>().text(status).font(UIFontExt::medium(12)).edge({0, 15, 0, 15})
//                      .bgColor(Color::lightBackground()).cornerRadius(10);
//
// The text is measured within the offered bounds less the insets and the result grown by them,
// so a multi-line label whose width comes from constraints is as high as the lines it draws at
// that width less left + right. Every write of the insets resizes the label to fit at once.
#include "app/base/view/CommonTranscationType.hpp"
#include "platform/ui/controls/UILabel.hpp"

#include <memory>
#include <optional>
#include <string>

class EdgeLabel : public UILabel {
public:
    using UILabel::UILabel;

    // The badge of a transaction type: the text (or the type's "Buy"/"Sell"), medium 12 centred
    // with insets 0 / 7.5 / 0 / 7.5, corner radius 3, sized to fit and coloured as change() does.
    static std::shared_ptr<EdgeLabel> label(const CommonTranscationType& type,
                                            const std::optional<std::string>& text = std::nullopt);

    const UIEdgeInsets& edge() const { return edge_; }
    // Writes the insets and sizes the label to fit (also when only one side changes).
    void setEdge(const UIEdgeInsets& edge);

    // Restyles the label as the badge of `type`: the text (or "Buy"/"Sell") in the side's colour
    // on its background. The frame stays as it was.
    void change(const CommonTranscationType& type, const std::optional<std::string>& text = std::nullopt);

    CGRect textRect(const CGRect& bounds, int limitedToNumberOfLines) const override;
    void drawText(const CGRect& rect) override;

private:
    UIEdgeInsets edge_;
};
