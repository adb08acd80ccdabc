// The card detail page's operation row on its own: its icon (shipped, missing or remote, and a
// late remote picture after the row has moved on to a shipped icon), its rounding when reused,
// and its geometry at two screen widths.
#include "app/card/view/DetailOperationCell.hpp"
#include "app/resources/R.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/CALayer.hpp"
#include "platform/ui/core/CAShapeLayer.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/web/RemoteImageLoader.hpp"
#include "tests/app/support/ScreenTest.hpp"

#include <gtest/gtest.h>

namespace {

const std::string kRemoteIcon = "https://cdn.example.com/operations/limit.png";

CardOperation operation(const std::string& icon, const std::string& title, bool local)
{
    return {icon, title, "zimbrook://vip.route/zimbrook/card/cvv", local};
}

class DetailOperationCellTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        RemoteImageLoader::shared().interceptRequestsForTesting(true);
    }

    // A row as the detail page's table holds it: as wide as the screen, 64 high.
    std::shared_ptr<DetailOperationCell> shownCell()
    {
        auto cell = make<DetailOperationCell>();
        cell->setFrame({0, 0, root->view()->bounds().size.width, 64});
        root->view()->addSubview(cell);
        cell->layoutIfNeeded();
        return cell;
    }
    static std::shared_ptr<UIImageView> iconOf(const std::shared_ptr<UIView>& cell)
    {
        return find<UIImageView>(cell, [](const UIImageView& view) { return view.frame().size == CGSize{32, 32}; });
    }
    static std::shared_ptr<UIImageView> arrowOf(const std::shared_ptr<UIView>& cell)
    {
        return find<UIImageView>(cell, [](const UIImageView& view) { return view.image() == RI::icon_arrow(); });
    }
    // The container's mask as a path, compared with a rounded rectangle of its bounds.
    static std::optional<CGPath> maskOf(const DetailOperationCell& cell)
    {
        auto shape = std::dynamic_pointer_cast<CAShapeLayer>(cell.container()->layer()->mask);
        return shape ? shape->path : std::nullopt;
    }
    static CGPath rounded(const DetailOperationCell& cell, UIRectCorner corners, CGFloat radius)
    {
        return CGPath::roundedRect(cell.container()->bounds(), radius, corners);
    }
};

TEST_F(DetailOperationCellTest, AShippedIconShowsAndAnUnknownNameShowsNoIconButTheTitleAndArrow)
{
    auto cell = shownCell();
    cell->setModel(operation("icon_operation_cvv", "Card Data", true));
    cell->layoutIfNeeded();
    EXPECT_EQ(iconOf(cell)->image(), UIImage::named("icon_operation_cvv"));
    EXPECT_TRUE(findLabel(cell, "Card Data"));

    cell->setModel(operation("icon_no_such_picture", "Lock Card", true));
    cell->layoutIfNeeded();
    EXPECT_EQ(iconOf(cell)->image(), nullptr) << "no fallback picture";
    EXPECT_TRUE(findLabel(cell, "Lock Card"));
    EXPECT_TRUE(arrowOf(cell));
    EXPECT_TRUE(RemoteImageLoader::shared().requests().empty());
}

TEST_F(DetailOperationCellTest, ARemoteIconLoadsItsAddressAndNoModelChangesNothing)
{
    auto cell = shownCell();
    cell->setModel(operation(kRemoteIcon, "Limit", false));
    ASSERT_EQ(RemoteImageLoader::shared().requests().size(), 1u);
    EXPECT_EQ(RemoteImageLoader::shared().requests()[0].url, URL::fromString(kRemoteIcon));
    EXPECT_EQ(RemoteImageLoader::shared().requests()[0].imageView.lock(), iconOf(cell));
    auto picture = UIImage::named("icon_operation_unlock");
    RemoteImageLoader::shared().deliver(*URL::fromString(kRemoteIcon), picture);
    EXPECT_EQ(iconOf(cell)->image(), picture);

    cell->setModel(std::nullopt);
    EXPECT_EQ(iconOf(cell)->image(), picture);
    EXPECT_TRUE(findLabel(cell, "Limit"));
}

// A reused row that started loading a remote icon and then shows a shipped one keeps the shipped
// one when the remote picture arrives late.
TEST_F(DetailOperationCellTest, ALateRemotePictureDoesNotCoverTheShippedIconOfTheRowsNextOperation)
{
    auto cell = shownCell();
    cell->setModel(operation(kRemoteIcon, "Limit", false));
    cell->setModel(operation("icon_operation_cvv", "Card Data", true));

    RemoteImageLoader::shared().deliver(*URL::fromString(kRemoteIcon), UIImage::named("icon_operation_unlock"));
    drain();
    EXPECT_EQ(iconOf(cell)->image(), UIImage::named("icon_operation_cvv"));
    EXPECT_TRUE(findLabel(cell, "Card Data"));
}

TEST_F(DetailOperationCellTest, AReusedRowTakesTheRoundingOfItsNewPlace)
{
    auto cell = shownCell();
    const auto top = UIRectCorner::topLeft | UIRectCorner::topRight;
    cell->setCorner(top);
    EXPECT_EQ(maskOf(*cell), rounded(*cell, top, 6));

    cell->setCorner(std::nullopt); // moved to the middle of the block
    EXPECT_EQ(maskOf(*cell), rounded(*cell, UIRectCorner::allCorners, 0));
}

// The white block at x 24, screenWidth - 48 wide, with the grey of the row at both sides; the
// icon 32 x 32 and 20 in, the title 16 after it, the arrow 24 from the block's right edge.
class DetailOperationCellGeometry : public DetailOperationCellTest, public ::testing::WithParamInterface<DeviceProfile> {
protected:
    DeviceProfile device() const override { return GetParam(); }
};

TEST_P(DetailOperationCellGeometry, TheBlockIsInset24FromBothScreenEdges)
{
    auto cell = shownCell();
    cell->setModel(operation("icon_operation_cvv", "Card Data", true));
    cell->setCorner(UIRectCorner::allCorners);
    cell->layoutIfNeeded();
    const CGFloat width = GetParam().screenWidth;

    EXPECT_EQ(cell->frame().size.height, 64);
    EXPECT_EQ(cell->backgroundColor(), Color::lightBackground());
    EXPECT_EQ(cell->container()->backgroundColor(), Color::background());
    EXPECT_EQ(cell->container()->frame(), (CGRect{24, 0, width - 48, 64}));
    EXPECT_EQ(maskOf(*cell), rounded(*cell, UIRectCorner::allCorners, 6)) << "the mask covers the laid-out block";
    EXPECT_EQ(iconOf(cell)->frame(), (CGRect{20, 16, 32, 32}));
    const auto title = findLabel(cell, "Card Data");
    EXPECT_EQ(title->frame().origin.x, 20 + 32 + 16);
    EXPECT_EQ(title->frame().origin.y + title->frame().size.height / 2, 32);
    const auto arrow = arrowOf(cell)->frame();
    EXPECT_EQ(arrow.origin.x + arrow.size.width, width - 48 - 24);
    EXPECT_EQ(arrow.origin.y + arrow.size.height / 2, 32);
}

INSTANTIATE_TEST_SUITE_P(Widths, DetailOperationCellGeometry,
                         ::testing::Values(DeviceProfile::notchedPhone(), DeviceProfile::largePhone()),
                         [](const auto& info) { return info.param.screenWidth == 375 ? "At375" : "At414"; });

} // namespace
