#pragma once
// The album screen of the photo picker (opened by PhotoPreviewSheet::showPreview): a bar with
// Cancel and Done over a grid of the album's photos (PhotoPickerConfiguration.hpp), read when
// the view loads. A tap on a photo chooses it, or unchooses it when it was chosen (the others
// keep their order); a photo past the configuration's maxSelectCount is not taken. Done closes
// the screen and then hands the chosen photos, in the order they were chosen, to the sheet;
// Cancel closes it and hands nothing. Each photo's cell has the accessibility identifier
// "album photo N", N counting from 1 in the album's order.
#include "platform/ui/controllers/UIViewController.hpp"

#include <memory>
#include <vector>

class PhotoPreviewSheet;
class UIButton;
class UICollectionView;
class UIImage;

class PhotoPickerController : public UIViewController {
public:
    explicit PhotoPickerController(std::shared_ptr<PhotoPreviewSheet> sheet);
    ~PhotoPickerController() override;

    const std::vector<std::shared_ptr<UIImage>>& album() const { return album_; }
    int maxSelectCount() const { return maxSelectCount_; }
    // Album positions, in the order they were chosen.
    const std::vector<int>& selection() const { return selection_; }

    const std::shared_ptr<UICollectionView>& collectionView() const { return collection_; }
    const std::shared_ptr<UIButton>& doneButton() const { return done_; }
    const std::shared_ptr<UIButton>& cancelButton() const { return cancel_; }

    void toggle(int index);
    // Closes the screen, then hands these images to the sheet (Done gives the chosen photos).
    void confirm(std::vector<std::shared_ptr<UIImage>> images);
    void cancel();

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    class Grid;

    void refreshSelection();

    std::shared_ptr<PhotoPreviewSheet> sheet_;
    std::shared_ptr<Grid> grid_;
    std::vector<std::shared_ptr<UIImage>> album_;
    std::vector<int> selection_;
    int maxSelectCount_ = 0;
    bool closing_ = false;
    std::shared_ptr<UIView> bar_;
    std::shared_ptr<UIButton> cancel_;
    std::shared_ptr<UIButton> done_;
    std::shared_ptr<UICollectionView> collection_;
};
