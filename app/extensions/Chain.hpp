#pragma once
// The builder form of the app's chainable setters. chain<V>(args...) makes a view (chain(view)
// takes one that exists); each setter changes the view and returns the chain, so a view is
// configured in one expression, and the chain converts back to std::shared_ptr<V> (or to a base):
//
//     titleLabel_ = chain<UILabel>().text(RS::version_Update()).numOfLines(0).asChildOf(*container_);
//
// Setters keep their documented names and apply to the classes they are documented on: a label
// setter on a button does not compile. A new setter is one member here, with its
// requires-clause; a helper that does not chain stays a free function.
#include "platform/foundation/Object.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/CALayer.hpp"
#include "platform/ui/core/UIView.hpp"

#include <concepts>
#include <memory>
#include <string>
#include <utility>

class EdgeLabel; // app/base/view/EdgeLabel.hpp: include it to chain edge()
class UIImage;

template <class V>
    requires std::derived_from<V, UIView>
class Chain {
public:
    explicit Chain(std::shared_ptr<V> view) : view_(std::move(view)) {}

    // The view, typed as V or as a base of it.
    template <class U>
        requires std::convertible_to<V*, U*>
    operator std::shared_ptr<U>() const
    {
        return view_;
    }
    // The view itself, for a setting that has no setter here.
    V* operator->() const { return view_.get(); }

    // ---- every view ----

    Chain& bgColor(const UIColor& color)
    {
        view_->setBackgroundColor(color);
        return *this;
    }
    // Rounds the layer's corners and clips to them.
    Chain& cornerRadius(CGFloat radius)
    {
        view_->layer()->cornerRadius = radius;
        view_->setClipsToBounds(true);
        return *this;
    }
    // Adds the view as the last (topmost) subview of `parent`.
    Chain& asChildOf(UIView& parent)
    {
        parent.addSubview(view_);
        return *this;
    }
    // Content hugging on both axes: 750 (keeps its intrinsic size) or 250 (stretches).
    Chain& huggingMore() { return hugging(750); }
    Chain& huggingLess() { return hugging(250); }
    // Compression resistance on both axes: 750 or 250 (gives way first).
    Chain& compressionMore() { return compression(750); }
    Chain& compressionLess() { return compression(250); }

    // ---- labels ----

    Chain& text(const std::string& text)
        requires std::derived_from<V, UILabel>
    {
        view_->setText(text);
        return *this;
    }
    Chain& textColor(const UIColor& color)
        requires std::derived_from<V, UILabel>
    {
        view_->setTextColor(color);
        return *this;
    }
    Chain& txtAlignment(NSTextAlignment alignment)
        requires std::derived_from<V, UILabel>
    {
        view_->setTextAlignment(alignment);
        return *this;
    }
    // 0: as many lines as the text needs.
    Chain& numOfLines(int lines)
        requires std::derived_from<V, UILabel>
    {
        view_->setNumberOfLines(lines);
        return *this;
    }
    Chain& attributeText(const NSAttributedString& text)
        requires std::derived_from<V, UILabel>
    {
        view_->setAttributedText(text);
        return *this;
    }
    // Whether the font shrinks to fit the width.
    Chain& adjust(bool adjusts)
        requires std::derived_from<V, UILabel>
    {
        view_->setAdjustsFontSizeToFitWidth(adjusts);
        return *this;
    }
    // The text insets of an inset label (which resizes itself to fit).
    Chain& edge(const UIEdgeInsets& insets)
        requires std::derived_from<V, EdgeLabel>
    {
        view_->setEdge(insets);
        return *this;
    }

    // ---- labels and buttons ----

    // A button's title font.
    Chain& font(const UIFont& font)
        requires std::derived_from<V, UILabel> || std::derived_from<V, UIButton>
    {
        if constexpr (std::derived_from<V, UILabel>) {
            view_->setFont(font);
        } else {
            view_->titleLabel()->setFont(font);
        }
        return *this;
    }
    // Sizes the view to fit its content when `fits`; nothing otherwise.
    Chain& sizeToFit(bool fits)
        requires std::derived_from<V, UILabel> || std::derived_from<V, UIButton>
    {
        if (fits) {
            view_->sizeToFit();
        }
        return *this;
    }

    // ---- buttons ----

    Chain& normalTitle(const std::string& title)
        requires std::derived_from<V, UIButton>
    {
        view_->setTitle(title, UIControlState::normal);
        return *this;
    }
    Chain& normalTitleColor(const UIColor& color)
        requires std::derived_from<V, UIButton>
    {
        view_->setTitleColor(color, UIControlState::normal);
        return *this;
    }
    Chain& normalImage(std::shared_ptr<UIImage> image)
        requires std::derived_from<V, UIButton>
    {
        view_->setImage(std::move(image), UIControlState::normal);
        return *this;
    }
    Chain& selectedImage(std::shared_ptr<UIImage> image)
        requires std::derived_from<V, UIButton>
    {
        view_->setImage(std::move(image), UIControlState::selected);
        return *this;
    }
    Chain& disabledImage(std::shared_ptr<UIImage> image)
        requires std::derived_from<V, UIButton>
    {
        view_->setImage(std::move(image), UIControlState::disabled);
        return *this;
    }
    // The background image of the normal state.
    Chain& bgImage(std::shared_ptr<UIImage> image)
        requires std::derived_from<V, UIButton>
    {
        view_->setBackgroundImage(std::move(image), UIControlState::normal);
        return *this;
    }
    Chain& selectedTitle(const std::string& title)
        requires std::derived_from<V, UIButton>
    {
        view_->setTitle(title, UIControlState::selected);
        return *this;
    }
    Chain& selectedTitleColor(const UIColor& color)
        requires std::derived_from<V, UIButton>
    {
        view_->setTitleColor(color, UIControlState::selected);
        return *this;
    }
    Chain& disabledTitleColor(const UIColor& color)
        requires std::derived_from<V, UIButton>
    {
        view_->setTitleColor(color, UIControlState::disabled);
        return *this;
    }
    // The touch-up-inside handler, in the button's one handler slot: it replaces the one a
    // factory or an earlier action() put there.
    Chain& action(UIControl::Action handler)
        requires std::derived_from<V, UIButton>
    {
        view_->setActionHandler(UIControlEvents::touchUpInside, std::move(handler));
        return *this;
    }

private:
    Chain& hugging(float priority)
    {
        view_->setContentHuggingPriority(priority, UILayoutConstraintAxis::horizontal);
        view_->setContentHuggingPriority(priority, UILayoutConstraintAxis::vertical);
        return *this;
    }
    Chain& compression(float priority)
    {
        view_->setContentCompressionResistancePriority(priority, UILayoutConstraintAxis::horizontal);
        view_->setContentCompressionResistancePriority(priority, UILayoutConstraintAxis::vertical);
        return *this;
    }

    std::shared_ptr<V> view_;
};

// A new view, made with make<V>(args...), to configure.
template <class V, class... Args>
Chain<V> chain(Args&&... args)
{
    return Chain<V>(make<V>(std::forward<Args>(args)...));
}

// A view that exists, to configure.
template <class V>
Chain<V> chain(std::shared_ptr<V> view)
{
    return Chain<V>(std::move(view));
}
