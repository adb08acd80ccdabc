#pragma once
// A button: a title (plain or attributed), a title colour, an image and a background image per
// control state. A state without its own value shows the normal state's value (then the
// button type's default: for a custom button a white title; for a system button a title in the
// tint colour, faded while highlighted, grey while disabled). Highlighted + selected without a
// value of its own falls back to normal too, as on the platform.
//
//     auto button = make<UIButton>(UIButtonType::custom);
//     button->setTitle("Next", UIControlState::normal);
//     button->setBackgroundImage(grey, UIControlState::disabled);
//
// Layout: contentRect(bounds) is the bounds inside contentEdgeInsets. The image and the title
// sit side by side (image left), the pair placed in the content rect by the content
// alignments (centred by default); each is vertically placed on its own. titleEdgeInsets and
// imageEdgeInsets then move their part, as an inset of the rect that part is placed in: when
// centred, a part moves by ((left - right) / 2, (top - bottom) / 2). The image is shrunk to fit
// the content rect inside its insets; the title is narrowed to the width left beside the image
// inside its insets (long titles are cut), while vertical insets only move it. Only the content
// insets count in intrinsicContentSize(): image + title + content insets (at least the
// background image's size). titleLabel() and imageView() follow the current state at every
// state change, every setter and every layout pass (a new tint colour reaches a system
// button's title at the next pass). The background image is drawn by draw().
// The image is not dimmed while highlighted or disabled (adjustsImageWhenHighlighted and
// adjustsImageWhenDisabled are not modelled).
#include "platform/ui/text/NSAttributedString.hpp"
#include "platform/ui/controls/UIControl.hpp"

#include <map>
#include <memory>
#include <optional>
#include <string>

class UIImage;
class UIImageView;
class UILabel;

enum class UIButtonType { custom, system };

class UIButton : public UIControl {
public:
    // A custom button (the platform's init(frame:)).
    explicit UIButton(CGRect frame = {}) : UIControl(frame) {}
    // The platform's init(type:).
    explicit UIButton(UIButtonType type, CGRect frame = {}) : UIControl(frame), type_(type) {}

    UIButtonType buttonType() const { return type_; }

    // Per-state values. Reading a state answers its own value, else the normal state's.
    void setTitle(const std::optional<std::string>& title, UIControlState state);
    std::optional<std::string> title(UIControlState state) const;
    void setAttributedTitle(const std::optional<NSAttributedString>& title, UIControlState state);
    std::optional<NSAttributedString> attributedTitle(UIControlState state) const;
    // Never empty: the normal state's value, else the type's default for the state.
    void setTitleColor(const std::optional<UIColor>& color, UIControlState state);
    UIColor titleColor(UIControlState state) const;
    void setImage(std::shared_ptr<UIImage> image, UIControlState state);
    std::shared_ptr<UIImage> image(UIControlState state) const;
    void setBackgroundImage(std::shared_ptr<UIImage> image, UIControlState state);
    std::shared_ptr<UIImage> backgroundImage(UIControlState state) const;

    // The values of the current state.
    std::optional<std::string> currentTitle() const { return title(state()); }
    std::optional<NSAttributedString> currentAttributedTitle() const { return attributedTitle(state()); }
    UIColor currentTitleColor() const { return titleColor(state()); }
    std::shared_ptr<UIImage> currentImage() const { return image(state()); }
    std::shared_ptr<UIImage> currentBackgroundImage() const { return backgroundImage(state()); }

    // The parts (always subviews: the image view below the label; hidden while empty).
    const std::shared_ptr<UILabel>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<UIImageView>& imageView() const { return imageView_; }

    UIEdgeInsets contentEdgeInsets() const { return contentEdgeInsets_; }
    void setContentEdgeInsets(const UIEdgeInsets& insets);
    UIEdgeInsets titleEdgeInsets() const { return titleEdgeInsets_; }
    void setTitleEdgeInsets(const UIEdgeInsets& insets);
    UIEdgeInsets imageEdgeInsets() const { return imageEdgeInsets_; }
    void setImageEdgeInsets(const UIEdgeInsets& insets);

    // The platform's contentRect(forBounds:), titleRect(forContentRect:),
    // imageRect(forContentRect:); subclasses may override them.
    virtual CGRect contentRect(const CGRect& forBounds) const;
    virtual CGRect titleRect(const CGRect& forContentRect) const;
    virtual CGRect imageRect(const CGRect& forContentRect) const;

    CGSize intrinsicContentSize() const override;
    // The intrinsic size, whatever size is offered.
    CGSize sizeThatFits(CGSize size) const override;
    void layoutSubviews() override;
    void draw(const CGRect& rect) override;
    void didMoveToSuperview() override;

protected:
    void initialize() override;
    void stateDidChange() override;

private:
    template <class V>
    using PerState = std::map<UIControlState, V>;

    // Copies the current state's values into the label and the image view.
    void updateParts();
    void contentChanged();
    // What a system button shows in a state: its tint, faint while highlighted, grey disabled.
    UIColor systemColor(UIControlState state) const;
    // The natural sizes of the current image and title (zero when absent).
    CGSize imageSize() const;
    CGSize titleSize() const;
    // The image's and the title's widths as laid out in a content rect.
    CGFloat imageWidth(const CGRect& content) const;
    CGFloat titleWidth(const CGRect& content) const;
    // Where the pair (image + title) starts horizontally, before the parts' own insets.
    CGFloat pairStartX(const CGRect& content) const;

    UIButtonType type_ = UIButtonType::custom;
    PerState<std::string> titles_;
    PerState<NSAttributedString> attributedTitles_;
    PerState<UIColor> titleColors_;
    PerState<std::shared_ptr<UIImage>> images_;
    PerState<std::shared_ptr<UIImage>> backgroundImages_;
    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<UIImageView> imageView_;
    UIEdgeInsets contentEdgeInsets_;
    UIEdgeInsets titleEdgeInsets_;
    UIEdgeInsets imageEdgeInsets_;
};
