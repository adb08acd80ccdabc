/*
 * Builds a table of texts once, in initialize(): measure, create the subviews, paint the grid.
 * handleDatas() works out the column width, the row heights and the view's own frame, which the
 * later steps read, and setupViews() must come before draw() because draw() hands its image to the
 * image view. Each row of datas_ is a section of the collection view and each text an item. Cell
 * sizes come from the same measured values as the painted lines, which is what keeps the two
 * aligned.
 */
#include "app/base/view/FormView.hpp"

#include "app/base/cell/ClassLevel.hpp"
#include "app/base/cell/FormCell.hpp"
#include "app/extensions/ListRegistration.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "app/extensions/StringMeasure.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/tools/Color.hpp"
#include "platform/foundation/DeviceProfile.hpp"
#include "platform/graphics/ImageRenderer.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/core/CGContext.hpp"
#include "platform/ui/lists/UICollectionViewFlowLayout.hpp"

#include <algorithm>
#include <limits>
#include <numbers>

void FormView::initialize()
{
    BaseView::initialize();
    // A view made from a frame alone has no texts to lay out and keeps the frame it was given.
    if (!builds_) {
        return;
    }
    handleDatas();
    // Nothing to show, or no width to show it in: no layers, and no division by zero columns.
    if (columns_ == 0 || viewWidth_ <= 0) {
        // handleDatas() returned before setting a frame in this case, so it is set here, with a
        // negative width counted as 0.
        setFrame({0, 0, std::max<CGFloat>(viewWidth_, 0), 0});
        return;
    }
    setupViews();
    draw();
}

void FormView::handleDatas()
{
    setBackgroundColor(Color::background());
    rows_ = static_cast<int>(datas_.size());
    columns_ = 0;
    for (const auto& row : datas_) {
        columns_ = std::max(columns_, static_cast<int>(row.size()));
    }
    if (columns_ == 0 || viewWidth_ <= 0) {
        return;
    }
    // A width of 345 with two columns gives 172.5 each, and the texts are then measured at 142.5.
    itemWidth_ = viewWidth_ / columns_;
    const UIFont font = UIFontExt::system(12);
    const CGFloat unbounded = std::numeric_limits<float>::max();
    // Holds one height per row in the order of datas_; sizeForItemAt() and draw() index it by row
    // number.
    itemHeights_.clear();
    CGFloat height = 0;
    for (const auto& row : datas_) {
        // A row without texts keeps the height 0, so it adds nothing to the table.
        CGFloat rowHeight = 0;
        for (const auto& text : row) {
            // The label's insets: 30 across, 16 down; one point more, and never below 50.
            CGFloat textHeight = sizeFor(text, itemWidth_ - 30, unbounded, font).height + 1 + 16;
            // A text 29 high needs 46, so the minimum of 50 applies; one 43 high needs 60 and
            // raises its whole row to that.
            rowHeight = std::max(rowHeight, std::max<CGFloat>(textHeight, 50));
        }
        itemHeights_.push_back(rowHeight);
        height += rowHeight;
    }
    // setupViews() and draw() take their sizes from bounds() and frame(), so this must be set
    // before they run.
    setFrame({0, 0, viewWidth_, height});
}

void FormView::setupViews()
{
    backgroundImageView_ = make<UIImageView>(bounds());
    backgroundImageView_->setBackgroundColor(Color::background());
    // Has to be added before the collection view, or the opaque grid image would cover the texts.
    addSubview(backgroundImageView_);

    auto layout = make<UICollectionViewFlowLayout>();
    // The items of a full row use up the whole width, so spacing between them would push the last
    // one onto a new line, and spacing between lines would move the cells off the painted
    // dividers.
    layout->minimumLineSpacing = 0;
    layout->minimumInteritemSpacing = 0;
    layout->scrollDirection = UICollectionViewScrollDirection::vertical;
    collection_ = make<UICollectionView>(bounds(), layout);
    collection_->setBackgroundColor(UIColor::clear());
    collection_->setDelegate(sharedOf(this));
    collection_->setDataSource(sharedOf(this));
    registerAll(*collection_, {AnyClass::of<FormCell>()});
    addSubview(collection_);
}

void FormView::draw()
{
    const CGSize size = bounds().size;
    // The image is opaque, so the whole rectangle is filled first, including the corners outside
    // the rounded border. The device scale keeps the hairlines sharp.
    UIGraphicsBeginImageContextWithOptions(size, true, DeviceProfile::current().scale);
    CGContext* context = UIGraphicsGetCurrentContext();
    context->fillRect(bounds(), Color::background());

    // The border, along the very edge of the image (half of the hairline falls outside).
    const CGFloat w = frame().width();
    const CGFloat h = frame().height();
    const CGFloat r = 4;
    const CGFloat pi = std::numbers::pi;
    CGPath border;
    border.moveTo({r, 0});
    border.lineTo({w - r, 0});
    // Each arc begins where the line before it ends: this one, centred at (w - 4, 4), runs from
    // -pi / 2, the point (w - 4, 0), to 0, the point (w, 4).
    border.addArc({w - r, r}, r, -pi / 2, 0, true);
    border.lineTo({w, h - r});
    border.addArc({w - r, h - r}, r, 0, pi / 2, true);
    border.lineTo({r, h});
    border.addArc({r, h - r}, r, pi / 2, pi, true);
    border.lineTo({0, r});
    border.addArc({r, r}, r, pi, 3 * pi / 2, true);
    border.closeSubpath();
    CGStrokeStyle hairline;
    hairline.lineWidth = pixel();
    // Filling comes before stroking, since a later fill would cover the inner half of the
    // hairline.
    context->fill(border, Color::background());
    context->stroke(border, Color::text(), hairline);

    // A line under every row but the last, and between every two columns through the full
    // height.
    CGPath dividers;
    CGFloat y = 0;
    // Heights of 50, 62 and 50 give lines at y = 50 and y = 112; the bottom edge belongs to the
    // border. A single row gets no line.
    for (int i = 0; i < rows_ - 1; ++i) {
        y += itemHeights_[static_cast<std::size_t>(i)];
        dividers.moveTo({0, y});
        dividers.lineTo({viewWidth_, y});
    }
    CGFloat x = 0;
    for (int i = 0; i < columns_ - 1; ++i) {
        x += itemWidth_;
        dividers.moveTo({x, 0});
        dividers.lineTo({x, h});
    }
    context->stroke(dividers, Color::text(), hairline);

    backgroundImageView_->setImage(UIGraphicsGetImageFromCurrentImageContext());
    // Ends the context begun above; the image has to be fetched before this, while the context is
    // still current.
    UIGraphicsEndImageContext();
}

int FormView::numberOfSections(UICollectionView&)
{
    return static_cast<int>(datas_.size());
}

int FormView::numberOfItemsInSection(UICollectionView&, int section)
{
    return static_cast<int>(datas_.at(static_cast<std::size_t>(section)).size());
}

std::shared_ptr<UICollectionViewCell> FormView::cellForItemAt(UICollectionView& collectionView,
                                                              const IndexPath& indexPath)
{
    auto cell = collectionView.dequeueReusableCell(cellID<FormCell>(), indexPath);
    if (auto form = std::dynamic_pointer_cast<FormCell>(cell)) {
        // The section picks the row and the item picks the column. at() throws on an index outside
        // the data instead of reading past it.
        const auto& row = datas_.at(static_cast<std::size_t>(indexPath.section));
        form->setText(row.at(static_cast<std::size_t>(indexPath.item())));
    }
    return cell;
}

CGSize FormView::sizeForItemAt(UICollectionView&, UICollectionViewLayout&, const IndexPath& indexPath)
{
    // Every cell of a row gets the row's height, not that of its own text, so short texts fill
    // their place too.
    return {itemWidth_, itemHeights_.at(static_cast<std::size_t>(indexPath.section))};
}
