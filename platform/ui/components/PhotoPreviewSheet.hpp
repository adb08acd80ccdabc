#pragma once
// The photo picker's entry point: a sheet made without arguments that opens the album over a
// screen and hands back the photos the user confirms.
//
//     PhotoPickerConfiguration::shared().maxSelectCount = 1;
//     auto sheet = make<PhotoPreviewSheet>();
//     sheet->selectImageBlock = [](const std::vector<PhotoPickerResult>& results, bool isOriginal) {...};
//     sheet->showPreview(screen, true);
//
// showPreview presents the album screen (PhotoPickerController.hpp) over the screen given
// (nothing happens without one); the album keeps the sheet until it closes, so the caller need
// not. The block runs once the album has closed after a confirmation, with the chosen photos in
// the order they were chosen (possibly none) and isOriginal false; a cancelled album runs
// nothing.
//
// Tests script the user: setNextResultForTesting(images) makes the next album that opens
// confirm those images as soon as it is on screen, setNextCancelForTesting() makes it cancel.
// resetProcessState() forgets a script.
#include "platform/ui/core/UIView.hpp"

#include <functional>
#include <memory>
#include <vector>

class UIImage;
class UIViewController;

struct PhotoPickerResult {
    std::shared_ptr<UIImage> image;
};

class PhotoPreviewSheet : public UIView {
public:
    using UIView::UIView;

    std::function<void(const std::vector<PhotoPickerResult>& results, bool isOriginal)> selectImageBlock;

    void showPreview(const std::shared_ptr<UIViewController>& sender, bool animated);

    // Called by the album when the user confirms.
    void deliver(const std::vector<PhotoPickerResult>& results);

    static void setNextResultForTesting(std::vector<std::shared_ptr<UIImage>> images);
    static void setNextCancelForTesting();
};
