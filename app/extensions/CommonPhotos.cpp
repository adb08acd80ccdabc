/*
 * Opens the photo picker and the full-screen photo browser, and fills the browser's pages. The
 * picker's results are reduced to plain images before they reach the caller. The browser works
 * through callbacks that own the element list, so the list outlives the call that opened it; each
 * page request goes to loadPhotoBrowserCell, which picks the loading route by the element's stored
 * type.
 */
#include "app/extensions/CommonPhotos.hpp"

#include "app/extensions/CommonNavigation.hpp"
#include "platform/foundation/URL.hpp"
#include "platform/ui/components/ImageBrowserController.hpp"
#include "platform/ui/components/ImageBrowserImageCell.hpp"
#include "platform/ui/components/PhotoPickerConfiguration.hpp"
#include "platform/ui/components/PhotoPreviewSheet.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/web/RemoteImageLoader.hpp"

#include <string>

void Common::showImagePicker(const std::shared_ptr<UIViewController>& on, int max,
                             std::function<void(const std::vector<std::shared_ptr<UIImage>>&)> imageBlock)
{
    // The configuration is shared, so this limit stays in force after the sheet closes, until
    // something sets another. It is written even when no presenter is found below.
    PhotoPickerConfiguration::shared().maxSelectCount = max;
    auto sheet = make<PhotoPreviewSheet>();
    sheet->selectImageBlock = [imageBlock = std::move(imageBlock)](const std::vector<PhotoPickerResult>& results,
                                                                   bool) {
        std::vector<std::shared_ptr<UIImage>> images;
        // The images keep the order of the results.
        images.reserve(results.size());
        for (const auto& result : results) {
            images.push_back(result.image);
        }
        if (imageBlock) {
            imageBlock(images);
        }
    };
    // With neither a given nor a current screen the sheet is never shown, and imageBlock is not
    // called.
    if (auto presenter = on ? on : currentViewController()) {
        sheet->showPreview(presenter, true);
    }
}

int Common::photoBrowserStartIndex(int count, int index)
{
    // With 3 pictures index 2 stays, while 3 and -1 become 0. With no pictures every index becomes
    // 0.
    return index < 0 || index > count - 1 ? 0 : index;
}

void Common::loadPhotoBrowserCell(UICollectionViewCell& cell, const std::any& element, HTTPReach reach)
{
    // A cell of another class is left untouched.
    auto* imageCell = dynamic_cast<ImageBrowserImageCell*>(&cell);
    if (!imageCell) {
        return;
    }
    // Pages reuse cells: a page without a picture must not keep another page's, late or shown.
    RemoteImageLoader::shared().cancelLoad(*imageCell->imageView());
    imageCell->imageView()->setImage(nullptr);
    // The pointer form of any_cast yields null on a mismatch instead of throwing, which lets the
    // types be tried in turn. The stored type must match exactly: a string literal put in as const
    // char* fits none of them, and its page stays blank.
    if (const auto* image = std::any_cast<std::shared_ptr<UIImage>>(&element)) {
        imageCell->imageView()->setImage(*image);
    } else if (const auto* url = std::any_cast<URL>(&element)) {
        RemoteImageLoader::shared().setImage(imageCell->imageView(), *url, nullptr, reach);
    } else if (const auto* text = std::any_cast<std::string>(&element)) {
        // A text that does not parse as a URL also leaves the page blank, since the old picture is
        // already cleared.
        if (auto address = URL::fromString(*text)) {
            RemoteImageLoader::shared().setImage(imageCell->imageView(), *address, nullptr, reach);
        }
    }
}

void Common::showPhotoBrowser(std::vector<std::any> elements, int index, HTTPReach reach)
{
    auto browser = make<ImageBrowserController>();
    browser->setPageIndicator(ImageBrowserController::defaultPageIndicator());
    // The count is taken before the list moves into cellLoader; read afterwards, it would no
    // longer be reliable.
    const int count = static_cast<int>(elements.size());
    browser->numberOfItems = [count] { return count; };
    browser->cellLoader = [elements = std::move(elements), reach](UICollectionViewCell& cell, int at, int) {
        // Indexing a vector is unchecked, so a position outside the list is dropped here and its
        // cell left as it is.
        if (at >= 0 && at < static_cast<int>(elements.size())) {
            loadPhotoBrowserCell(cell, elements[at], reach);
        }
    };
    browser->startPageIndex = photoBrowserStartIndex(count, index);
    // Comes last, when both callbacks and the start page are set.
    browser->show();
}
