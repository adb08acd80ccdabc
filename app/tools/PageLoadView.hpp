#pragma once
// The page-load overlay: a cover over a view while its content loads, when a list is empty or
// after a failed load. It shows one PageLoadConfig: the animated indicator alone while loading;
// otherwise the picture, text and button each present in the configuration, in one centred
// block. A view carries at most one cover, attached with s_show and removed with s_dismiss.
//
//     s_show(*tableView);                                  // loading, in Color::background()
//     s_show(*view(), PageLoadConfig::empty());
//     s_dismiss(*tableView);
#include "app/tools/Color.hpp"
#include "app/tools/PageLoadConfig.hpp"
#include "platform/ui/core/UIView.hpp"

#include <functional>
#include <memory>
#include <optional>

class UIButton;
class UIImageView;
class UILabel;

class PageLoadView : public UIView {
public:
    using UIView::UIView;

    // A new cover with a zero frame.
    static std::shared_ptr<PageLoadView> defult();

    // Puts the cover on top of `host` (moving it there from another view) in the given state.
    void show(const PageLoadConfig& config, UIView& host);
    // Takes the cover off its view; the host's attachment stays.
    void dismiss();

    const std::optional<PageLoadConfig>& config() const { return config_; }
    // While true, every layout pass sizes the cover to its host: from topMargin down, as wide
    // as the host less a scroll view's left and right content insets.
    bool needUpdateFrame = true;
    // Run by the next tap on the cover (not on its button), then cleared.
    std::function<void()> touchedBlock;

    const std::shared_ptr<UIView>& contentView() const { return contentView_; }
    const std::shared_ptr<UIImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<UILabel>& textLabel() const { return textLabel_; }
    const std::shared_ptr<UIButton>& actionButton() const { return actionButton_; }
    const std::shared_ptr<UIImageView>& indicatorView() const { return indicatorView_; }

    void layoutSubviews() override;

protected:
    void initialize() override;

private:
    void initUI();
    void coverTapped();
    void actionTapped();

    std::shared_ptr<UIView> contentView_;
    std::shared_ptr<UIImageView> indicatorView_;
    std::shared_ptr<UIImageView> imageView_;
    std::shared_ptr<UILabel> textLabel_;
    std::shared_ptr<UIButton> actionButton_;
    std::optional<PageLoadConfig> config_;
    bool relayingOut_ = false;
};

// UIView.s_show: replaces the view's cover by a new one in `backgroundColor`, shows the
// configuration, then hands the cover to `configHandler`.
void s_show(UIView& view, const PageLoadConfig& config = PageLoadConfig::loading(),
            const UIColor& backgroundColor = Color::background(),
            const std::function<void(PageLoadView&)>& configHandler = nullptr);
// UIView.s_dismiss: removes the view's cover, if any, and forgets it.
void s_dismiss(UIView& view);
// The cover attached to the view, or nullptr.
std::shared_ptr<PageLoadView> pageLoadView(const UIView& view);
