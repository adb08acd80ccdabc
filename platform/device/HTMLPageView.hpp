#pragma once
// The page a web view shows, drawn: a view as tall as the laid-out page (HTMLDocument.hpp),
// inside the web view's scroll view. It draws the page in its draw() (backgrounds, borders,
// text, list markers, pictures) and keeps one HTMLTextRun per run of the page's text over it,
// in reading order, for whatever reads the screen as text. Pictures come as every picture does,
// through RemoteImageLoader (its caches, its network, its test hooks), each address into one
// hidden image view of this view; until one is here a light placeholder holds an <img>'s place,
// and when it arrives the page is laid out again. A tap on a link calls linkTapped with the
// link's address.
//
// A page asks for at most maxPictures distinct addresses (the rest keep their placeholders);
// its pictures share one PictureAllowance (their pixels together), and a page from a web
// address that is not local (LocalAddress.hpp) gets none from a local address.
//
//     auto page = make<HTMLPageView>();
//     page->setPage(html, URL::fromString("https://example.com/a.html"));
//     CGSize size = page->fit({375, 700}); // laid out to the width; the view takes that size
#include "platform/device/HTMLDocument.hpp"
#include "platform/foundation/URL.hpp"
#include "platform/ui/core/UIView.hpp"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class HTMLTextRun;
class PictureAllowance;
class UIGestureRecognizer;
class UIImageView;

class HTMLPageView : public UIView {
public:
    // One page asks for at most this many pictures (distinct addresses, in the order the
    // layout meets them); the others keep their placeholder.
    static constexpr std::size_t maxPictures = 200;

    using UIView::UIView;
    ~HTMLPageView() override;

    // Shows the page of this HTML, whose links and pictures are relative to `address`.
    void setPage(std::string_view html, const std::optional<URL>& address);
    // Shows nothing.
    void clearPage();
    const HTMLDocument* document() const { return document_.get(); }

    // Lays the page out to the viewport's width (again only when the width or a picture
    // changed) and takes its size; the size.
    CGSize fit(CGSize viewport);
    // The text runs over the page, in reading order.
    const std::vector<std::shared_ptr<HTMLTextRun>>& textRuns() const { return runs_; }

    // A link of the page was tapped.
    std::function<void(const URL&)> linkTapped;
    // The page's size changed by itself (a picture arrived).
    std::function<void()> sizeChanged;

    void draw(const CGRect& rect) override;
    void layoutSubviews() override;

protected:
    void initialize() override;

private:
    void tapped(UIGestureRecognizer& tap);
    void placeRuns();
    void want(const URL& address);
    std::shared_ptr<UIImage> picture(const URL& address) const;
    // Whether a picture's size differs from the one the layout used.
    bool picturesChanged() const;

    std::unique_ptr<HTMLDocument> document_;
    std::shared_ptr<PictureAllowance> allowance_; // of the page shown
    std::map<std::string, std::shared_ptr<UIImageView>> pictures_; // by address
    std::map<std::string, CGSize> sizesUsed_;                      // by address, at the last layout
    std::vector<std::shared_ptr<HTMLTextRun>> runs_;
    std::optional<CGSize> viewport_; // of the last layout
};
