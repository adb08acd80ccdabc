/*
 * Lays out an HTML document, draws it, and keeps its text labels and picture loads in step with
 * it. setPage() builds the document and discards the earlier layout; fit() then lays it out, and
 * the document asks for its pictures through two callbacks. layoutSubviews() notices an arrived
 * picture by comparing sizes with those of the last layout, and runs fit() again. Pictures, sizes,
 * labels and viewport_ all belong to the current page and are cleared together.
 */
#include "platform/device/HTMLPageView.hpp"

#include "platform/device/HTMLTextRun.hpp"
#include "platform/device/RemoteImageLoader.hpp"
#include "platform/net/LocalAddress.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/core/CGContext.hpp"
#include "platform/ui/input/UITapGestureRecognizer.hpp"

HTMLPageView::~HTMLPageView()
{
    for (auto& [address, carrier] : pictures_) {
        RemoteImageLoader::shared().cancelLoad(*carrier);
    }
}

void HTMLPageView::initialize()
{
    UIView::initialize();
    addGestureRecognizer(make<UITapGestureRecognizer>(bindWeak(this, &HTMLPageView::tapped)));
}

void HTMLPageView::setPage(std::string_view html, const std::optional<URL>& address)
{
    // The old carriers must go first: want() skips an address it already holds, and they would
    // count towards the new page's maxPictures.
    clearPage();
    // A page from a web address that is not local may not make the app fetch from local
    // addresses; a local page (the app's own peer on loopback) and an HTML text of the app's
    // own (no address) may.
    const bool publicPage = address && address->host() && !isLocalHost(*address->host());
    // A new allowance for each page means that pictures of the page before do not use up this
    // one's pixels.
    allowance_ = std::make_shared<PictureAllowance>(PictureAllowance::pagePixels, publicPage
                                                                                     ? image_download::Hosts::publicOnly
                                                                                     : image_download::Hosts::any);
    HTMLPagePictures pictures;
    // Both callbacks capture this view, which owns the document that holds them.
    pictures.want = [this](const URL& url) { want(url); };
    pictures.picture = [this](const URL& url) { return picture(url); };
    document_ = std::make_unique<HTMLDocument>(html, address, std::move(pictures));
    viewport_.reset();
    setNeedsLayout();
}

void HTMLPageView::clearPage()
{
    document_.reset();
    for (auto& [address, carrier] : pictures_) {
        RemoteImageLoader::shared().cancelLoad(*carrier);
        carrier->removeFromSuperview();
    }
    pictures_.clear();
    sizesUsed_.clear();
    for (auto& run : runs_) {
        run->removeFromSuperview();
    }
    runs_.clear();
    viewport_.reset();
    // Only the height collapses; the origin and width stay until fit() sets a new size.
    setFrame({frame().origin, {frame().width(), 0}});
}

void HTMLPageView::want(const URL& address)
{
    const std::string key = address.absoluteString();
    if (pictures_.count(key) || pictures_.size() >= maxPictures) {
        return; // on its way, or past what one page may ask for
    }
    // The entry exists before the load starts, so asking again for the same address stops at the
    // check above.
    auto& carrier = pictures_[key];
    carrier = make<UIImageView>();
    carrier->setHidden(true); // the page draws the picture where it lies
    addSubview(carrier);
    RemoteImageLoader::shared().setImage(carrier, address, nullptr, allowance_);
}

std::shared_ptr<UIImage> HTMLPageView::picture(const URL& address) const
{
    auto found = pictures_.find(address.absoluteString());
    return found != pictures_.end() ? found->second->image() : nullptr;
}

bool HTMLPageView::picturesChanged() const
{
    for (const auto& [address, carrier] : pictures_) {
        // A picture not here yet counts as size zero, as fit() records it, so waiting alone is no
        // change. An address without a recorded size was added after the last layout and does
        // count as one.
        const CGSize size = carrier->image() ? carrier->image()->size() : CGSize{};
        auto used = sizesUsed_.find(address);
        if (used == sizesUsed_.end() || used->second != size) {
            return true;
        }
    }
    return false;
}

CGSize HTMLPageView::fit(CGSize viewport)
{
    if (!document_) {
        return {};
    }
    // Only the width matters: after 375x700, a call with 375x500 returns the same size without a
    // new layout.
    if (!viewport_ || viewport_->width != viewport.width || picturesChanged()) {
        viewport_ = viewport;
        const CGSize size = document_->layout(viewport);
        // The sizes are recorded after the layout because it can add carriers through want().
        // Recorded earlier, those would be missing and picturesChanged() would ask for yet another
        // layout.
        sizesUsed_.clear();
        for (const auto& [address, carrier] : pictures_) {
            sizesUsed_[address] = carrier->image() ? carrier->image()->size() : CGSize{};
        }
        setFrame({frame().origin, size});
        placeRuns();
    }
    return document_->size();
}

void HTMLPageView::layoutSubviews()
{
    UIView::layoutSubviews();
    if (document_ && viewport_ && picturesChanged()) {
        const CGSize before = document_->size();
        fit(*viewport_);
        // Needed even when the page keeps its size, since a picture may have replaced its
        // placeholder.
        setNeedsDisplay();
        if (document_->size() != before && sizeChanged) {
            sizeChanged();
        }
    }
}

void HTMLPageView::placeRuns()
{
    const auto& runs = document_->textRuns();
    // The labels are kept from one layout to the next, as many as the runs.
    while (runs_.size() > runs.size()) {
        runs_.back()->removeFromSuperview();
        runs_.pop_back();
    }
    while (runs_.size() < runs.size()) {
        auto label = make<HTMLTextRun>();
        addSubview(label);
        runs_.push_back(std::move(label));
    }
    // Label i shows run i, so the labels keep the reading order although they are reused for other
    // texts.
    for (std::size_t i = 0; i < runs.size(); ++i) {
        runs_[i]->setText(runs[i].text);
        runs_[i]->setLink(runs[i].link);
        if (runs[i].font) {
            runs_[i]->setFont(*runs[i].font);
        }
        runs_[i]->setTextColor(runs[i].color);
        runs_[i]->setFrame(runs[i].frame);
    }
}

void HTMLPageView::draw(const CGRect& rect)
{
    auto* context = UIGraphicsGetCurrentContext();
    if (!context || !document_) {
        return;
    }
    // Only what the scroll view around shows of a long page.
    CGRect shown = rect;
    // The parent's bounds are converted to this view's coordinates. With 700 points of a 3000
    // point page showing from 1000 down, only 1000 to 1700 is drawn.
    if (auto around = superview()) {
        shown = shown.intersection(around->convertRect(around->bounds(), this));
    }
    document_->draw(*context, shown);
}

void HTMLPageView::tapped(UIGestureRecognizer& tap)
{
    if (!document_ || !linkTapped) {
        return;
    }
    // The tap is taken in this view's coordinates, the ones the page is drawn in; a tap beside a
    // link finds none and does nothing.
    if (auto link = document_->linkAt(tap.locationIn(this))) {
        linkTapped(*link);
    }
}
