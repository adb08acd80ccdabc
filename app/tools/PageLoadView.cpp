#include "app/tools/PageLoadView.hpp"

#include "app/extensions/Chain.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/extensions/ViewActions.hpp"
#include "app/resources/R.hpp"
#include "platform/foundation/StringFormat.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"
#include "platform/ui/lists/UIScrollView.hpp"

namespace {

const char kPageLoadViewKey = 0;

// The indicator's frames: icon_loading_00085 ... icon_loading_00128; missing ones are skipped.
std::vector<std::shared_ptr<UIImage>> loadingFrames()
{
    std::vector<std::shared_ptr<UIImage>> frames;
    for (int number = 85; number <= 128; ++number) {
        if (auto image = R::image::named(stringWithFormat("icon_loading_%05d", number))) {
            frames.push_back(std::move(image));
        }
    }
    return frames;
}

} // namespace

std::shared_ptr<PageLoadView> PageLoadView::defult()
{
    return make<PageLoadView>();
}

void PageLoadView::initialize()
{
    UIView::initialize();
    initUI();
}

void PageLoadView::initUI()
{
    setBackgroundColor(Color::background());
    setUserInteractionEnabled(true);
    // The handler gets the cover as its argument, so it keeps no reference of its own.
    addViewAction(*this, [](UIView& cover) { static_cast<PageLoadView&>(cover).coverTapped(); });

    contentView_ = chain<UIView>().asChildOf(*this);
    indicatorView_ = chain<UIImageView>().asChildOf(*contentView_);
    indicatorView_->animationImages = loadingFrames();
    indicatorView_->animationDuration = 2.5;
    indicatorView_->setHidden(true);
    imageView_ = chain<UIImageView>().asChildOf(*contentView_);
    imageView_->contentMode = UIViewContentMode::scaleAspectFill;
    imageView_->setClipsToBounds(true);
    textLabel_ = chain<UILabel>()
                     .txtAlignment(NSTextAlignment::center)
                     .font(UIFontExt::system(14))
                     .textColor(Color::theme())
                     .numOfLines(0)
                     .asChildOf(*contentView_);
    actionButton_ = chain<UIButton>()
                        .font(UIFontExt::semibold(14))
                        .normalTitleColor(Color::themeText())
                        .bgColor(Color::theme())
                        .cornerRadius(15)
                        .action(bindWeak(this, &PageLoadView::actionTapped))
                        .asChildOf(*contentView_);
    actionButton_->setContentEdgeInsets({0, 20, 0, 20});

    contentView_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.centerX().centerY().equalToSuperview();
        make.width().equalToSuperview().priority(900);
    });
    indicatorView_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.center().equalToSuperview();
        make.width().height().equalTo(300);
    });
    imageView_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.top().equalToSuperview();
        make.centerX().equalToSuperview();
        // Without a picture the view has no size of its own: collapse it, so that the block's
        // height is decided and the text stays in sight. A picture's size outranks this.
        make.height().equalTo(0).priority(200);
    });
    textLabel_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(imageView_->snp().bottom()).offset(28);
        make.centerX().equalToSuperview();
        make.left().equalToSuperview().offset(20);
        make.right().equalToSuperview().offset(-20);
    });
    actionButton_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.centerX().equalToSuperview();
        make.top().equalTo(textLabel_->snp().bottom()).offset(16);
        make.height().equalTo(30);
        make.bottom().equalToSuperview().offset(-10);
    });
}

void PageLoadView::show(const PageLoadConfig& config, UIView& host)
{
    config_ = config;
    if (superview()) {
        dismiss();
        show(config, host);
        return;
    }
    host.addSubview(sharedOf(this));
    host.bringSubviewToFront(sharedOf(this));
    setHidden(false);
    if (config.isLoading) {
        actionButton_->setHidden(true);
        imageView_->setHidden(true);
        textLabel_->setHidden(true);
        indicatorView_->setHidden(false);
        indicatorView_->startAnimating();
    } else {
        actionButton_->setHidden(!config.buttonTitle);
        imageView_->setHidden(!config.image);
        textLabel_->setHidden(!config.titleAttr);
        indicatorView_->setHidden(true);
        indicatorView_->stopAnimating();
        textLabel_->setAttributedText(config.titleAttr);
        imageView_->setImage(config.image);
        actionButton_->setTitle(config.buttonTitle, UIControlState::normal);
    }
    // Every show sets the offset, 0 included, so a shown-again cover does not keep an old one.
    contentView_->snp().updateConstraints(
        [&](ConstraintMaker& make) { make.centerY().equalToSuperview().offset(config.verticalOffset); });
    setNeedsLayout();
}

void PageLoadView::dismiss()
{
    setHidden(true);
    removeFromSuperview();
}

void PageLoadView::layoutSubviews()
{
    UIView::layoutSubviews();
    auto host = superview();
    if (!needUpdateFrame || !host) {
        return;
    }
    const CGFloat top = config_ ? config_->topMargin : 0;
    CGFloat inset = 0;
    if (auto scroll = std::dynamic_pointer_cast<UIScrollView>(host)) {
        inset = scroll->contentInset().left + scroll->contentInset().right;
    }
    const CGRect area = host->bounds();
    const CGRect frame{0, top, area.width() - inset, area.height() - top};
    if (this->frame() != frame) {
        setFrame(frame);
        // The pass above placed the content for the old size: lay the cover out again at the new
        // one, so it fits its host within this one layout pass (the nested pass finds the frame
        // already right and stops there).
        // Only one nested pass: a host that moves again in it waits for the next pass.
        if (!relayingOut_) {
            relayingOut_ = true;
            setNeedsLayout();
            layoutIfNeeded();
            relayingOut_ = false;
        }
    }
}

void PageLoadView::coverTapped()
{
    // Disarmed by the first tap: a block runs at most once per assignment.
    auto block = std::move(touchedBlock);
    touchedBlock = nullptr;
    if (block) {
        block();
    }
}

void PageLoadView::actionTapped()
{
    if (config_ && config_->actionBlock) {
        config_->actionBlock();
    }
}

void s_show(UIView& view, const PageLoadConfig& config, const UIColor& backgroundColor,
            const std::function<void(PageLoadView&)>& configHandler)
{
    if (auto old = pageLoadView(view)) {
        old->removeFromSuperview();
        view.setAssociatedObject(&kPageLoadViewKey, nullptr);
    }
    auto cover = PageLoadView::defult();
    view.setAssociatedObject(&kPageLoadViewKey, cover);
    cover->setBackgroundColor(backgroundColor);
    cover->show(config, view);
    if (configHandler) {
        configHandler(*cover);
    }
}

void s_dismiss(UIView& view)
{
    if (auto cover = pageLoadView(view)) {
        cover->removeFromSuperview();
    }
    view.setAssociatedObject(&kPageLoadViewKey, nullptr);
}

std::shared_ptr<PageLoadView> pageLoadView(const UIView& view)
{
    return std::static_pointer_cast<PageLoadView>(view.associatedObject(&kPageLoadViewKey));
}
