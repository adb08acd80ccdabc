#include "app/base/cell/FormCell.hpp"

#include "app/extensions/UIFontExt.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

namespace {

// A label that keeps a margin between its text and its edges.
class InsetLabel : public UILabel {
public:
    explicit InsetLabel(UIEdgeInsets edge) : edge_(edge) {}

    CGRect textRect(const CGRect& bounds, int limitedToNumberOfLines) const override
    {
        CGRect inner = UILabel::textRect(bounds, limitedToNumberOfLines);
        return {inner.minX() - edge_.left, inner.minY() - edge_.top, inner.width() + edge_.left + edge_.right,
                inner.height() + edge_.top + edge_.bottom};
    }
    void drawText(const CGRect& rect) override
    {
        UILabel::drawText({rect.minX() + edge_.left, rect.minY() + edge_.top, rect.width() - edge_.left - edge_.right,
                           rect.height() - edge_.top - edge_.bottom});
    }

private:
    UIEdgeInsets edge_;
};

} // namespace

void FormCell::setupViews()
{
    BaseCollectionViewCell::setupViews();
    contentView()->setBackgroundColor(UIColor::clear());
    textLabel_ = make<InsetLabel>(UIEdgeInsets{8, 15, 8, 15});
    textLabel_->setBackgroundColor(UIColor::clear());
    textLabel_->setTextColor(Color::text());
    textLabel_->setFont(UIFontExt::system(12));
    textLabel_->setTextAlignment(NSTextAlignment::center);
    textLabel_->setNumberOfLines(0);
    addSubview(textLabel_);
    textLabel_->snp().makeConstraints([](ConstraintMaker& make) { make.edges().equalToSuperview(); });
}

void FormCell::setText(std::string text)
{
    text_ = std::move(text);
    textLabel_->setText(text_);
}
