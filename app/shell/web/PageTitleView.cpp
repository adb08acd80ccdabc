/*
 * Shows a page's title above its host and refits the host line at each layout. The base view
 * starts with the uncut host, as no width is known yet; layoutSubviews then measures in the
 * label's font and replaces the text.
 */
#include "app/shell/web/PageTitleView.hpp"

#include "platform/net/HostShown.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/text/NSStringDrawing.hpp"

namespace {

TitleValueLabelViewOptions look()
{
    return {.spacing = 1, .sideMargin = 0, .topFont = UIFontExt::roboto(16), .bottomFont = UIFontExt::system(12)};
}

} // namespace

// The base is built before host_, so shownHost reads host before it is moved from.
PageTitleView::PageTitleView(std::string title, std::string host, std::optional<int> port)
    : TitleValueLabelView(std::move(title), shownHost(host, port, [](std::string_view) { return true; }), look()),
      host_(std::move(host)), port_(port)
{
}

void PageTitleView::initialize()
{
    TitleValueLabelView::initialize();
    const auto& line = bottomLabel();
    line->setAdjustsFontSizeToFitWidth(true);
    line->setMinimumScaleFactor(0.5);
    line->setLineBreakMode(NSLineBreakMode::byTruncatingHead);
}

void PageTitleView::layoutSubviews()
{
    TitleValueLabelView::layoutSubviews();
    const auto& line = bottomLabel();
    const CGFloat width = line->bounds().width();
    if (width <= 0) {
        return;
    }
    const UIFont font = line->font();
    const std::string text = shownHost(host_, port_, [&](std::string_view shown) {
        return sizeWithFont(std::string(shown), font).width <= width;
    });
    // A repeated layout at the same width gives the same text and leaves the label alone.
    if (line->text() != text) {
        line->setText(text);
    }
}
