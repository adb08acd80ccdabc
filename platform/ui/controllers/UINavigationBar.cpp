/*
 * Draws the top navigation item of a stack and lays out its parts. A change to the stack or to a
 * shown item leads to itemsDidChange, which throws away the old item views, builds new ones and
 * lays the bar out at once. A change to the look leads to applyAppearance, which writes the look
 * in force into the fixed background, shadow and title views made by initialize. Both paths end in
 * layoutSubviews, which places items inwards from the two sides and gives the title what is left
 * between them.
 */
#include "platform/ui/controllers/UINavigationBar.hpp"

#include "platform/foundation/DeviceProfile.hpp"
#include "platform/ui/core/CGContext.hpp"
#include "platform/ui/core/CGPath.hpp"
#include "platform/ui/controllers/UIBarButtonItem.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/text/UIFont.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/controllers/UINavigationItem.hpp"

#include <algorithm>

namespace {

constexpr CGFloat kSideMargin = 8;
constexpr CGFloat kItemSpacing = 8;
constexpr CGFloat kBackIndicatorWidth = 18;

// The chevron of the back button, drawn in the tint colour.
class BackIndicatorView : public UIView {
public:
    using UIView::UIView;

    void draw(const CGRect&) override
    {
        auto* cg = UIGraphicsGetCurrentContext();
        if (!cg) {
            return;
        }
        CGRect b = bounds();
        CGPath path;
        // In an 18 by 44 view the middle is y 22, so the stroke runs from (10, 14) to the tip at
        // (2, 22) and back to (10, 30).
        path.moveTo({b.minX() + 10, b.midY() - 8});
        path.lineTo({b.minX() + 2, b.midY()});
        path.lineTo({b.minX() + 10, b.midY() + 8});
        CGStrokeStyle style;
        style.lineWidth = 2.5;
        style.lineJoin = CGLineJoin::round;
        style.lineCap = CGLineCap::round;
        cg->stroke(path, tintColor(), style);
    }
};

// A view that already has a positive width and height keeps that size, even when taller than the
// bar. Otherwise it is measured against four bar heights by one (176 by 44) and its height is
// limited to the bar: a fitted 50 by 60 becomes 50 by 44. Since layout writes the result into the
// frame, later layouts reuse it until the view is replaced or its frame changes.
CGSize itemSize(UIView& view)
{
    CGSize size = view.frame().size;
    if (size.width > 0 && size.height > 0) {
        return size;
    }
    CGSize fitted = view.sizeThatFits({UINavigationBar::barHeight * 4, UINavigationBar::barHeight});
    return {std::max<CGFloat>(fitted.width, 0), std::min<CGFloat>(std::max<CGFloat>(fitted.height, 0),
                                                                   UINavigationBar::barHeight)};
}

} // namespace

void UINavigationBar::initialize()
{
    UIView::initialize();
    backgroundView_ = make<UIView>();
    backgroundView_->setUserInteractionEnabled(false);
    backgroundImageView_ = make<UIImageView>();
    backgroundView_->addSubview(backgroundImageView_);
    // Added first, so the background lies beneath everything the bar shows later.
    addSubview(backgroundView_);
    shadowView_ = make<UIImageView>();
    addSubview(shadowView_);
    titleLabel_ = make<UILabel>();
    titleLabel_->setTextAlignment(NSTextAlignment::center);
    addSubview(titleLabel_);
    // Has to come last: it writes to all the views made above and then lays the bar out, which
    // reads them too.
    applyAppearance();
}

std::shared_ptr<UINavigationItem> UINavigationBar::topItem() const
{
    return items_.empty() ? nullptr : items_.back();
}

std::shared_ptr<UINavigationItem> UINavigationBar::backItem() const
{
    // With items A, B and C this is B, at index 1; with fewer than two there is nothing to go back
    // to.
    return items_.size() < 2 ? nullptr : items_[items_.size() - 2];
}

void UINavigationBar::setItems(std::vector<std::shared_ptr<UINavigationItem>> items, bool)
{
    std::erase(items, nullptr);
    // The old items let go of the bar before the new ones get it; the other way round, an item in
    // both lists would end up without a bar and its changes would no longer show.
    for (const auto& item : items_) {
        item->bar_.reset();
    }
    items_ = std::move(items);
    for (const auto& item : items_) {
        item->bar_ = std::static_pointer_cast<UINavigationBar>(sharedOf(this));
    }
    itemsDidChange();
}

void UINavigationBar::setBarTintColor(const std::optional<UIColor>& color)
{
    barTintColor_ = color;
    applyAppearance();
}

void UINavigationBar::setTitleTextAttributes(const TextAttributes& attributes)
{
    titleTextAttributes_ = attributes;
    applyAppearance();
}

void UINavigationBar::setBackgroundImage(std::shared_ptr<UIImage> image)
{
    backgroundImage_ = std::move(image);
    applyAppearance();
}

void UINavigationBar::setShadowImage(std::shared_ptr<UIImage> image)
{
    shadowImage_ = std::move(image);
    applyAppearance();
}

UINavigationBarAppearance UINavigationBar::standardAppearance() const
{
    // Without a set standard appearance this is the default look, not the one built from the bar
    // tint and images. Setting that copy back therefore switches the bar over: a red bar tint
    // gives way to the default white background.
    return standardAppearance_.value_or(UINavigationBarAppearance{});
}

void UINavigationBar::setStandardAppearance(const UINavigationBarAppearance& appearance)
{
    standardAppearance_ = appearance;
    applyAppearance();
}

void UINavigationBar::setScrollEdgeAppearance(const std::optional<UINavigationBarAppearance>& appearance)
{
    scrollEdgeAppearance_ = appearance;
}

UINavigationBarAppearance UINavigationBar::effectiveAppearance() const
{
    // A standard appearance wins as a whole; the separate tint, image and title settings are not
    // merged into it.
    if (standardAppearance_) {
        return *standardAppearance_;
    }
    UINavigationBarAppearance look;
    look.backgroundColor = barTintColor_.value_or(UIColor::white());
    look.backgroundImage = backgroundImage_;
    look.shadowImage = shadowImage_;
    look.titleTextAttributes = titleTextAttributes_;
    return look;
}

void UINavigationBar::applyAppearance()
{
    UINavigationBarAppearance look = effectiveAppearance();
    backgroundView_->setBackgroundColor(look.backgroundColor);
    backgroundImageView_->setImage(look.backgroundImage);
    // The shadow is either an image or a plain colour. The colour is cleared under an image, as it
    // would otherwise show through the image's transparent parts.
    if (look.shadowImage) {
        shadowView_->setImage(look.shadowImage);
        shadowView_->setBackgroundColor(std::nullopt);
    } else {
        shadowView_->setImage(nullptr);
        shadowView_->setBackgroundColor(look.shadowColor);
    }
    titleLabel_->setFont(look.titleTextAttributes.font.value_or(UIFont::systemFont(17, UIFontWeight::semibold)));
    titleLabel_->setTextColor(look.titleTextAttributes.foregroundColor.value_or(UIColor::label()));
    // The title font decides the title's size and the shadow image decides the shadow's height, so
    // a new look needs a new layout.
    setNeedsLayout();
    layoutIfNeeded();
}

std::shared_ptr<UIView> UINavigationBar::viewForItem(const UIBarButtonItem& item) const
{
    for (const auto* side : {&left_, &right_}) {
        for (const auto& shown : *side) {
            // Items are matched by address, so an equal but separate item is not found. Only the
            // top item's buttons are listed; for others the result is nullptr.
            if (shown.item.get() == &item) {
                return shown.view;
            }
        }
    }
    return nullptr;
}

std::shared_ptr<UIView> UINavigationBar::makeItemView(const std::shared_ptr<UIBarButtonItem>& item)
{
    // Set before the custom view returns early, so that changes to such an item reach the bar as
    // well.
    item->bar_ = std::static_pointer_cast<UINavigationBar>(sharedOf(this));
    if (item->customView()) {
        // A custom view gets none of the button setup below: no tap handler, tint or enabled state
        // from the item.
        return item->customView();
    }
    auto button = make<UIButton>(UIButtonType::system);
    if (item->image()) {
        button->setImage(item->image(), UIControlState::normal);
    } else {
        button->setTitle(item->title(), UIControlState::normal);
    }
    button->titleLabel()->setFont(
        UIFont::systemFont(17, item->style() == UIBarButtonItemStyle::done ? UIFontWeight::semibold
                                                                           : UIFontWeight::regular));
    if (item->tintColor()) {
        button->setTintColor(item->tintColor());
    }
    button->setEnabled(item->isEnabled());
    // The button holds its item weakly; the item stays alive through the shown lists or its other
    // owners. The action is looked up at tap time, so replacing it needs no new button.
    button->addAction(UIControlEvents::touchUpInside, [weak = std::weak_ptr<UIBarButtonItem>(item)](UIControl&) {
        if (auto strong = weak.lock()) {
            strong->performAction();
        }
    });
    return button;
}

void UINavigationBar::itemsDidChange()
{
    // Keeps the bar alive to the end of the rebuild, even if a call on the way drops the last
    // other reference to it.
    auto self = sharedOf(this);
    for (auto* side : {&left_, &right_}) {
        for (const auto& shown : *side) {
            // A custom view may have been moved to another parent since it was shown; it is then
            // left where it is.
            if (shown.view->superview().get() == this) {
                shown.view->removeFromSuperview();
            }
        }
        side->clear();
    }
    if (titleView_ && titleView_->superview().get() == this) {
        titleView_->removeFromSuperview();
    }
    titleView_.reset();
    if (backButton_) {
        backButton_->removeFromSuperview();
        backButton_.reset();
    }

    auto top = topItem();
    if (top) {
        for (const auto& item : top->leftBarButtonItems()) {
            left_.push_back({item, makeItemView(item)});
        }
        for (const auto& item : top->rightBarButtonItems()) {
            right_.push_back({item, makeItemView(item)});
        }
        titleView_ = top->titleView();
    }
    auto below = backItem();
    // Reads left_ after the left items were made above: a single left item is enough to replace
    // the back button.
    if (top && below && !top->hidesBackButton() && left_.empty()) {
        backButton_ = make<UIButton>(UIButtonType::system);
        std::string text = "Back";
        if (const auto& custom = below->backBarButtonItem(); custom && custom->title()) {
            text = *custom->title();
        }
        backButton_->setTitle(text, UIControlState::normal);
        backButton_->titleLabel()->setFont(UIFont::systemFont(17));
        // The left inset keeps the text clear of the chevron, which is a subview over the button's
        // first 18 points.
        backButton_->setContentEdgeInsets({0, kBackIndicatorWidth, 0, 0});
        auto chevron = make<BackIndicatorView>(CGRect{0, 0, kBackIndicatorWidth, barHeight});
        // Lets a touch on the chevron reach the button beneath it.
        chevron->setUserInteractionEnabled(false);
        backButton_->addSubview(chevron);
        // The button belongs to the bar, so a strong capture would keep both alive for good.
        backButton_->addAction(UIControlEvents::touchUpInside, [weak = weakOf(this)](UIControl&) {
            auto bar = weak.lock();
            if (bar && bar->backAction) {
                // Running the action usually pops, which rebuilds the bar and drops this button.
                // The local copy and the locked bar outlive that, also when backAction is replaced
                // meanwhile.
                auto action = bar->backAction;
                action();
            }
        });
        addSubview(backButton_);
    }
    for (auto* side : {&left_, &right_}) {
        for (const auto& shown : *side) {
            addSubview(shown.view);
        }
    }
    if (titleView_) {
        addSubview(titleView_);
    }
    titleLabel_->setText(top ? top->title() : std::nullopt);
    titleLabel_->setHidden(titleView_ != nullptr);
    setNeedsLayout();
    layoutIfNeeded();
}

void UINavigationBar::layoutSubviews()
{
    UIView::layoutSubviews();
    CGRect b = bounds();
    // With the bar at y 20, the background starts at -20 and is 64 high, so it covers the strip
    // above the bar.
    CGFloat reach = std::max<CGFloat>(frame().minY(), 0); // up over the status bar
    backgroundView_->setFrame({0, -reach, b.width(), b.height() + reach});
    backgroundImageView_->setFrame(backgroundView_->bounds());
    // One device pixel: a third of a point at scale 3. A scale below 1 counts as 1, which also
    // rules out a division by zero.
    CGFloat hairline = 1 / std::max(DeviceProfile::current().scale, 1.0);
    CGFloat shadowHeight = shadowView_->image() ? shadowView_->image()->size().height : hairline;
    shadowView_->setFrame({0, b.height(), b.width(), shadowHeight});

    // The next free x from the left. It starts at 8; an item 40 wide moves it to 56, its width
    // plus the spacing.
    CGFloat leftEdge = kSideMargin;
    auto placeLeft = [&](UIView& view) {
        CGSize size = itemSize(view);
        view.setFrame({leftEdge, (b.height() - size.height) / 2, size.width, size.height});
        leftEdge += size.width + kItemSpacing;
    };
    if (backButton_) {
        placeLeft(*backButton_);
        for (const auto& sub : backButton_->subviews()) {
            if (dynamic_cast<BackIndicatorView*>(sub.get())) {
                sub->setFrame({0, 0, kBackIndicatorWidth, backButton_->bounds().height()});
            }
        }
    }
    for (const auto& shown : left_) {
        CGSize size = itemSize(*shown.view);
        // A positive item width overrides the measured one; the height stays as measured.
        if (shown.item->width > 0) {
            size.width = shown.item->width;
        }
        shown.view->setFrame({leftEdge, (b.height() - size.height) / 2, size.width, size.height});
        leftEdge += size.width + kItemSpacing;
    }
    // Runs the other way: the first right item ends up outermost. On a bar 320 wide it starts at
    // 312, a 40 wide item sits at x 272, and the next one ends at 264.
    CGFloat rightEdge = b.width() - kSideMargin;
    for (const auto& shown : right_) {
        CGSize size = itemSize(*shown.view);
        if (shown.item->width > 0) {
            size.width = shown.item->width;
        }
        rightEdge -= size.width;
        shown.view->setFrame({rightEdge, (b.height() - size.height) / 2, size.width, size.height});
        rightEdge -= kItemSpacing;
    }

    // The title is centred on the bar, moved or narrowed to stay between the items.
    UIView& title = titleView_ ? *titleView_ : static_cast<UIView&>(*titleLabel_);
    CGSize size = titleView_ ? itemSize(*titleView_) : titleLabel_->sizeThatFits({b.width(), b.height()});
    CGFloat room = std::max<CGFloat>(rightEdge - leftEdge, 0);
    size.width = std::min(size.width, room);
    size.height = std::min(size.height, b.height());
    // On a 320 wide bar with free space from 76 to 312, a title 200 wide would be centred at x 60
    // but moves to 76; one 100 wide stays centred at 110. The inner max keeps the upper limit from
    // falling below the lower one, which std::clamp requires, when the items leave no room.
    CGFloat x = std::clamp((b.width() - size.width) / 2, leftEdge, std::max(leftEdge, rightEdge - size.width));
    title.setFrame({x, (b.height() - size.height) / 2, size.width, size.height});
}
