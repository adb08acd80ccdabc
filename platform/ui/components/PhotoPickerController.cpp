/*
 * Shows the album as a grid and turns taps into an ordered list of album positions. Loading the
 * view reads the settings and the photos once, then builds the bar and the grid. A tap goes from
 * the grid's delegate to toggle(), which changes the selection and reloads the grid, so the badges
 * are always worked out afresh from the selection. Done maps the positions back to images and goes
 * through confirm(), while Cancel goes through cancel(); the two share one flag, so the screen
 * closes once.
 */
#include "platform/ui/components/PhotoPickerController.hpp"

#include "platform/foundation/DeviceProfile.hpp"
#include "platform/ui/components/PhotoPickerConfiguration.hpp"
#include "platform/ui/components/PhotoPreviewSheet.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/CALayer.hpp"
#include "platform/ui/lists/UICollectionView.hpp"
#include "platform/ui/lists/UICollectionViewCell.hpp"
#include "platform/ui/lists/UICollectionViewFlowLayout.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr int kColumns = 4;
constexpr CGFloat kGap = 2;
constexpr CGFloat kBarHeight = 44;
const UIColor accent = UIColor::fromRGB(0x2E6BE6);

} // namespace

// One photo of the grid, with the badge of its place in the selection.
class PhotoPickerCell : public UICollectionViewCell {
public:
    using UICollectionViewCell::UICollectionViewCell;

    // The album's photo at `index`, chosen `place`-th (0: not chosen); the cell is found as
    // "album photo N" (from 1), as a person points at the N-th photo.
    void show(const std::shared_ptr<UIImage>& image, int place, int index)
    {
        accessibilityIdentifier = "album photo " + std::to_string(index + 1);
        photo_->setImage(image);
        // Cells are reused, so the badge's visibility and text are both set on each call;
        // otherwise a photo could show the number of the one its cell held before.
        badge_->setHidden(place == 0);
        badge_->setText(place == 0 ? "" : std::to_string(place));
    }

    void layoutSubviews() override
    {
        UICollectionViewCell::layoutSubviews();
        CGRect b = contentView()->bounds();
        photo_->setFrame(b);
        // The badge is 22 wide and ends 4 short of the right edge, hence 26. The corner radius of
        // 11 set in initialize() is half its side and makes it a circle, so change them together.
        badge_->setFrame({b.width() - 26, 4, 22, 22});
    }

protected:
    void initialize() override
    {
        UICollectionViewCell::initialize();
        photo_ = make<UIImageView>();
        photo_->contentMode = UIViewContentMode::scaleAspectFill;
        photo_->setClipsToBounds(true);
        contentView()->addSubview(photo_);
        badge_ = make<UILabel>();
        badge_->setFont(UIFont::systemFont(12, UIFontWeight::semibold));
        badge_->setTextColor(UIColor::white());
        badge_->setTextAlignment(NSTextAlignment::center);
        badge_->setBackgroundColor(accent);
        badge_->layer()->cornerRadius = 11;
        badge_->setClipsToBounds(true);
        contentView()->addSubview(badge_);
    }

private:
    std::shared_ptr<UIImageView> photo_;
    std::shared_ptr<UILabel> badge_;
};

namespace {

const std::string& photoCellID()
{
    // Registering and dequeuing both take the identifier from here, so they can't drift apart,
    // which the static cast in cellForItemAt relies on.
    static const std::string id = AnyClass::of<PhotoPickerCell>().name();
    return id;
}

} // namespace

// The grid's data source and delegate.
class PhotoPickerController::Grid : public UICollectionViewDataSource, public UICollectionViewDelegateFlowLayout {
public:
    // The picker owns this object through grid_, so a strong pointer back would keep both alive
    // for good.
    explicit Grid(std::weak_ptr<PhotoPickerController> picker) : picker_(std::move(picker)) {}

    int numberOfItemsInSection(UICollectionView&, int) override
    {
        auto picker = picker_.lock();
        return picker ? static_cast<int>(picker->album_.size()) : 0;
    }

    std::shared_ptr<UICollectionViewCell> cellForItemAt(UICollectionView& collection, const IndexPath& path) override
    {
        auto cell = std::static_pointer_cast<PhotoPickerCell>(collection.dequeueReusableCell(photoCellID(), path));
        if (auto picker = picker_.lock(); picker && path.item() < static_cast<int>(picker->album_.size())) {
            const auto& chosen = picker->selection_;
            auto at = std::find(chosen.begin(), chosen.end(), path.item());
            // The badge number is the position within the selection, counted from 1. With a
            // selection of {5, 2}, item 2 is found at offset 1 and gets place 2, while item 3
            // isn't found and gets 0, which hides the badge.
            int place = at == chosen.end() ? 0 : static_cast<int>(at - chosen.begin()) + 1;
            cell->show(picker->album_[static_cast<std::size_t>(path.item())], place, path.item());
        }
        return cell;
    }

    CGSize sizeForItemAt(UICollectionView& collection, UICollectionViewLayout&, const IndexPath&) override
    {
        // Takes the three gaps off the width and shares the rest among four columns. Rounding down
        // keeps the row from overflowing: at width 375, (375 - 6) / 4 = 92.25 becomes 92, and 4 *
        // 92 + 6 = 374 still fits.
        CGFloat side = std::floor((collection.bounds().width() - (kColumns - 1) * kGap) / kColumns);
        return {side, side};
    }

    void didSelectItemAt(UICollectionView&, const IndexPath& path) override
    {
        if (auto picker = picker_.lock()) {
            picker->toggle(path.item());
        }
    }

private:
    std::weak_ptr<PhotoPickerController> picker_;
};

PhotoPickerController::PhotoPickerController(std::shared_ptr<PhotoPreviewSheet> sheet) : sheet_(std::move(sheet)) {}

PhotoPickerController::~PhotoPickerController() = default;

void PhotoPickerController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    // The limit and the photos are copied here, so a later change to the shared settings doesn't
    // reach a screen that is already loaded. Positions in selection_ index this copy and stay
    // valid because album_ isn't changed afterwards.
    const auto& configuration = PhotoPickerConfiguration::shared();
    maxSelectCount_ = configuration.maxSelectCount;
    album_ = configuration.albumImages();
    view()->setBackgroundColor(UIColor::white());

    bar_ = make<UIView>();
    bar_->setBackgroundColor(UIColor::fromRGB(0xF7F7F7));
    view()->addSubview(bar_);
    auto button = [&](const std::string& title, std::function<void(PhotoPickerController&)> action) {
        auto b = make<UIButton>(UIButtonType::custom);
        b->setTitle(title, UIControlState::normal);
        b->setTitleColor(accent, UIControlState::normal);
        b->setTitleColor(UIColor::lightGray(), UIControlState::disabled);
        b->titleLabel()->setFont(UIFont::systemFont(16));
        // The button belongs to this screen, so its action holds the screen weakly to avoid an
        // ownership cycle.
        b->addAction(UIControlEvents::touchUpInside, [weak = weakOf(this), action](UIControl&) {
            if (auto self = weak.lock()) {
                action(*self);
            }
        });
        bar_->addSubview(b);
        return b;
    };
    cancel_ = button("Cancel", [](PhotoPickerController& self) { self.cancel(); });
    done_ = button("Done", [](PhotoPickerController& self) {
        std::vector<std::shared_ptr<UIImage>> chosen;
        // Walks the selection, not the album, which is what hands the photos over in the order
        // they were chosen.
        for (int index : self.selection_) {
            chosen.push_back(self.album_[static_cast<std::size_t>(index)]);
        }
        self.confirm(std::move(chosen));
    });

    auto flow = make<UICollectionViewFlowLayout>();
    flow->minimumLineSpacing = kGap;
    flow->minimumInteritemSpacing = kGap;
    collection_ = make<UICollectionView>(CGRect{}, flow);
    collection_->setBackgroundColor(UIColor::white());
    collection_->registerClass(AnyClass::of<PhotoPickerCell>(), photoCellID());
    grid_ = std::make_shared<Grid>(weakOf(this));
    collection_->setDataSource(grid_);
    collection_->setDelegate(grid_);
    view()->addSubview(collection_);
    // Comes last because it uses both done_ and collection_, which must exist by then.
    refreshSelection();
}

void PhotoPickerController::viewDidLayoutSubviews()
{
    UIViewController::viewDidLayoutSubviews();
    CGRect b = view()->bounds();
    // The bar's background reaches up behind the status bar, while the buttons start below it.
    CGFloat top = DeviceProfile::current().statusBarHeight;
    bar_->setFrame({0, 0, b.width(), top + kBarHeight});
    cancel_->setFrame({8, top, 80, kBarHeight});
    done_->setFrame({b.width() - 108, top, 100, kBarHeight});
    collection_->setFrame({0, top + kBarHeight, b.width(), b.height() - top - kBarHeight});
}

// Positions outside the album are ignored. Erasing moves the later choices up one place: taking 7
// out of {4, 7, 1} leaves {4, 1}, and photo 1 goes from place 3 to place 2. A full selection still
// lets photos be unchosen, and a limit of 0 or less accepts none.
void PhotoPickerController::toggle(int index)
{
    if (index < 0 || index >= static_cast<int>(album_.size())) {
        return;
    }
    auto at = std::find(selection_.begin(), selection_.end(), index);
    if (at != selection_.end()) {
        selection_.erase(at);
    } else if (static_cast<int>(selection_.size()) < maxSelectCount_) {
        selection_.push_back(index);
    } else {
        return;
    }
    refreshSelection();
}

void PhotoPickerController::refreshSelection()
{
    done_->setTitle(selection_.empty() ? "Done" : "Done (" + std::to_string(selection_.size()) + ")",
                    UIControlState::normal);
    // The whole grid is reloaded, not just the tapped cell, since removing one photo can renumber
    // the badges of others.
    collection_->reloadData();
}

void PhotoPickerController::confirm(std::vector<std::shared_ptr<UIImage>> images)
{
    // The first confirm() or cancel() wins and later calls do nothing, so a second tap during the
    // closing animation can't deliver twice. The flag is never cleared: a picker serves one
    // showing.
    if (closing_) {
        return;
    }
    closing_ = true;
    std::vector<PhotoPickerResult> results;
    for (auto& image : images) {
        results.push_back({std::move(image)});
    }
    // The completion owns the sheet and the results itself, so delivery needs nothing from this
    // screen once it has gone.
    dismiss(true, [sheet = sheet_, results = std::move(results)] { sheet->deliver(results); });
}

void PhotoPickerController::cancel()
{
    if (closing_) {
        return;
    }
    closing_ = true;
    dismiss(true);
}
