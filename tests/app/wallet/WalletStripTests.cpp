// The recent-payee strip's items and the asset tile, on their own: the looks a reused item
// takes (a payee's late photo included), and a tile without a picture address.
#include "app/base/ImageTextView.hpp"
#include "app/resources/R.hpp"
#include "app/wallet/WalletAssetView.hpp"
#include "app/wallet/WalletSendAgainCell.hpp"
#include "app/wallet/WalletSendAgainView.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/lists/UICollectionView.hpp"
#include "platform/web/RemoteImageLoader.hpp"
#include "tests/app/support/ScreenTest.hpp"

#include <gtest/gtest.h>

namespace {

class WalletStripTest : public ScreenTest {};

TransferModel payee(const char* nickname, const char* photo)
{
    TransferModel model;
    model.nickname = nickname;
    model.profilePhoto = photo;
    return model;
}

// The add item and a payee item each give a reused cell their whole look, in the order the strip
// fills them (setIsAdd first, then the payee).
TEST_F(WalletStripTest, AReusedItemTakesTheWholeLookOfItsNewItem)
{
    auto cell = make<WalletSendAgainCell>(CGRect{0, 0, 64, 64});
    cell->setIsAdd(false);
    cell->setModel(payee("Bob", "not an address"));
    cell->setIsAdd(true);
    EXPECT_EQ(cell->textLabel()->text(), "Add");
    EXPECT_EQ(cell->iconImageView()->image(), RI::icon_wallet_add());

    cell->setIsAdd(false);
    EXPECT_EQ(cell->textLabel()->text(), "Add") << "no longer the add item: nothing changes yet";
    cell->setModel(payee("Cy", "not an address"));
    drain();
    EXPECT_EQ(cell->textLabel()->text(), "Cy");
    EXPECT_EQ(cell->iconImageView()->image(), RI::avatar()) << "an invalid address: the default avatar, not the add picture";
    cell->setModel(std::nullopt);
    EXPECT_EQ(cell->textLabel()->text(), "Cy") << "no payee changes nothing";
}

// A payee's item reused as the add item while the payee's photo is still on its way: the photo,
// arriving late, does not cover the add picture.
TEST_F(WalletStripTest, AReusedAddItemKeepsItsPictureWhenThePayeesPhotoArrivesLate)
{
    RemoteImageLoader::shared().interceptRequestsForTesting(true);
    const char* const photo = "https://cdn.example.test/bob.png";
    auto cell = make<WalletSendAgainCell>(CGRect{0, 0, 64, 64});
    cell->setIsAdd(false);
    cell->setModel(payee("Bob", photo));
    EXPECT_EQ(cell->iconImageView()->image(), RI::avatar()) << "while Bob's photo loads";
    cell->setIsAdd(true);
    RemoteImageLoader::shared().deliver(*URL::fromString(photo), UIImage::filled(UIColor::black(), {2, 2}, 1));
    EXPECT_EQ(cell->iconImageView()->image(), RI::icon_wallet_add());
    EXPECT_EQ(cell->textLabel()->text(), "Add");
}

TEST_F(WalletStripTest, TheAddItemComesFirstAndStaysWithoutPayees)
{
    auto strip = make<WalletSendAgainView>();
    strip->setFrame({0, 0, 375, 108});
    window->addSubview(strip);
    window->layoutIfNeeded();
    auto& collection = *strip->collection();
    EXPECT_EQ(strip->numberOfItemsInSection(collection, 0), 1);
    strip->setDatas({payee("Bob", ""), payee("", "")});
    EXPECT_EQ(strip->numberOfItemsInSection(collection, 0), 3);
    collection.layoutIfNeeded();
    auto captionOf = [&](int item) {
        auto cell = std::dynamic_pointer_cast<WalletSendAgainCell>(collection.cellForItem(IndexPath{.section = 0, .row = item}));
        return cell ? cell->textLabel()->text().value_or("") : "(none)";
    };
    EXPECT_EQ(captionOf(0), "Add");
    EXPECT_EQ(captionOf(1), "Bob");
    EXPECT_EQ(captionOf(2), "") << "a payee without a nickname";
    strip->setDatas({});
    collection.layoutIfNeeded();
    EXPECT_EQ(captionOf(0), "Add");
    EXPECT_EQ(captionOf(1), "(none)");
}

TEST_F(WalletStripTest, ATileWithoutAPictureAddressKeepsAnEmptyPictureBox)
{
    AssetBalanceModel asset;
    asset.currency = "EUR";
    asset.balance = "12.5";
    auto tile = make<WalletAssetView>(asset);
    tile->setFrame({0, 0, 327, 62});
    window->addSubview(tile);
    window->layoutIfNeeded();
    drain();
    EXPECT_EQ(tile->titleView()->textL()->text(), "EUR");
    EXPECT_EQ(tile->titleView()->imageView()->image(), nullptr);
    EXPECT_EQ(tile->titleView()->imageView()->frame().size, (CGSize{30, 30}));
    EXPECT_EQ(tile->amountView()->textL()->text(), "12.5");
    EXPECT_EQ(tile->amountView()->imageView()->image(), RI::icon_arrow());
    EXPECT_EQ(receivedPaths(), std::vector<std::string>{}) << "no picture asked for";
}

} // namespace
