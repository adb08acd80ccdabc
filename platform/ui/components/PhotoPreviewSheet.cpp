/*
 * Opens an album for a screen and passes its results on to the caller's block. A scripted answer
 * is kept process-wide, taken by the next album to be presented and played through the same
 * confirm() and cancel() that the buttons use.
 */
#include "platform/ui/components/PhotoPreviewSheet.hpp"

#include "platform/foundation/ProcessState.hpp"
#include "platform/ui/components/PhotoPickerController.hpp"

#include <optional>

namespace {

// What the next album that opens does by itself, when a test said so.
struct Script {
    bool pending = false;
    std::optional<std::vector<std::shared_ptr<UIImage>>> images; // none: cancel
};

Script& script()
{
    static ProcessGlobal<Script> global([] { return std::make_shared<Script>(); });
    return global.get();
}

} // namespace

void PhotoPreviewSheet::setNextResultForTesting(std::vector<std::shared_ptr<UIImage>> images)
{
    script() = {true, std::move(images)};
}

void PhotoPreviewSheet::setNextCancelForTesting()
{
    script() = {true, std::nullopt};
}

void PhotoPreviewSheet::showPreview(const std::shared_ptr<UIViewController>& sender, bool animated)
{
    if (!sender) {
        return;
    }
    auto picker = make<PhotoPickerController>(sharedOf(this));
    picker->modalPresentationStyle = UIModalPresentationStyle::fullScreen;
    std::optional<Script> scripted;
    if (script().pending) {
        // Taking the script also resets it, so it drives one album only. Without a sender the
        // function has already returned, and the script stays pending.
        scripted = std::exchange(script(), Script{});
    }
    std::weak_ptr<PhotoPickerController> weak = picker;
    sender->present(picker, animated, [weak, scripted] {
        auto shown = weak.lock();
        if (!shown || !scripted) {
            return;
        }
        if (scripted->images) {
            shown->confirm(*scripted->images);
        } else {
            shown->cancel();
        }
    });
}

void PhotoPreviewSheet::deliver(const std::vector<PhotoPickerResult>& results)
{
    if (selectImageBlock) {
        // The block may release the sheet or replace selectImageBlock while it runs; holding the
        // sheet and calling a copy keeps both alive until it returns.
        auto keep = sharedOf(this);
        auto block = selectImageBlock;
        block(results, false);
    }
}
