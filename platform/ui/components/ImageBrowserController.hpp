#pragma once
// A full-screen browser of pictures, one page each, swiped across, with a page indicator.
//
//     auto browser = make<ImageBrowserController>();
//     browser->setPageIndicator(ImageBrowserController::defaultPageIndicator());
//     browser->numberOfItems = [count] { return count; };
//     browser->cellLoader = [images](UICollectionViewCell& cell, int index, int currentIndex) {
//         if (auto* picture = dynamic_cast<ImageBrowserImageCell*>(&cell)) picture->imageView()->setImage(...);
//     };
//     browser->startPageIndex = 2;
//     browser->show();
//
// show() presents the browser full screen over the topmost screen of the key window (the one
// the others present), with no navigation wrapper; without a key window nothing shows. The
// count is asked when the view loads and at reloadData(); each page's cell
// (ImageBrowserImageCell) is filled by cellLoader when it comes into sight. The first page
// shown is startPageIndex, or the first picture when that is negative or past the last; an
// empty browser shows a black screen. A swipe pages (currentIndex() follows and the page
// indicator with it); a tap anywhere closes the browser.
#include "platform/ui/controllers/UIViewController.hpp"

#include <functional>
#include <memory>

class UICollectionView;
class UICollectionViewCell;
class UIPageControl;

class ImageBrowserController : public UIViewController {
public:
    ImageBrowserController();
    ~ImageBrowserController() override;

    // White dots on the black screen, hidden for a single page.
    static std::shared_ptr<UIPageControl> defaultPageIndicator();

    std::function<int()> numberOfItems;
    std::function<void(UICollectionViewCell& cell, int index, int currentIndex)> cellLoader;
    int startPageIndex = 0;

    const std::shared_ptr<UIPageControl>& pageIndicator() const { return pageIndicator_; }
    void setPageIndicator(std::shared_ptr<UIPageControl> indicator);

    void show();
    void reloadData();

    int currentIndex() const { return current_; }
    int count() const { return count_; }
    const std::shared_ptr<UICollectionView>& collectionView() const { return collection_; }

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    class Pages;
    friend class Pages;

    void settle();
    void close();

    std::shared_ptr<Pages> pages_;
    std::shared_ptr<UICollectionView> collection_;
    std::shared_ptr<UIPageControl> pageIndicator_;
    int count_ = 0;
    int current_ = 0;
};
