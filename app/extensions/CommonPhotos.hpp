#pragma once
// Photos in the Common namespace: picking from the library and looking at pictures full screen.
//
//     Common::showImagePicker(nullptr, 1, [weak = weakOf(this)](const auto& images) { ... });
//     Common::showPhotoBrowser({std::any(image), std::any(URL(...)), std::any(std::string(address))}, 1);
#include "platform/net/HTTPTypes.hpp"

#include <any>
#include <functional>
#include <memory>
#include <vector>

class UICollectionViewCell;
class UIImage;
class UIViewController;

namespace Common {

// Sets the picker's shared most-selectable count to `max` (it stays there until the next
// call), then opens the photo picker over `on`, else the screen on display; with neither,
// nothing opens. The block gets the confirmed images in the order of the picker's results,
// possibly none; a cancel calls nothing.
void showImagePicker(const std::shared_ptr<UIViewController>& on = nullptr, int max = 9,
                     std::function<void(const std::vector<std::shared_ptr<UIImage>>&)> imageBlock = nullptr);

// The image browser, full screen over the topmost screen, with its page control. Each element
// is a std::shared_ptr<UIImage>, a URL or a std::string holding an address; anything else, and
// a text that is no address, gets no picture. The first page is `index`, or the first picture
// when `index` is negative or past the last. The addresses' pictures are fetched reaching where
// `reach` lets them (a page of the internet's: public addresses only).
void showPhotoBrowser(std::vector<std::any> elements, int index = 0, HTTPReach reach = HTTPReach::anywhere);

// The browser's start page for `count` pictures.
int photoBrowserStartIndex(int count, int index);

// Fills a browser cell with an element as showPhotoBrowser does: an image at once, an address
// through the remote-image loader; an element without a picture leaves the cell empty (a reused
// cell drops its former picture and load). A cell that is not the browser's image cell is left
// alone.
void loadPhotoBrowserCell(UICollectionViewCell& cell, const std::any& element, HTTPReach reach = HTTPReach::anywhere);

} // namespace Common
