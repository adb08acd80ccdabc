#pragma once
// The white card of the receive-code screen: a "Scan Code" row that opens the scanner, the
// user's nickname over "Scan it and pay me", the user's receive code (ReceiveCode.hpp) as a QR
// image, and two text buttons that set the amount and the currency the code asks for. The card
// shows neither value as text: only the code changes. The host places it and gives its width;
// its height follows from its content (66 + 16 + title + 24 + 225 + 22 + 18 + 34).
//
//     auto card = make<CodeView>();
//     view()->addSubview(card);   // then constraints for its position and width
//
// "Amount Setting" asks in the amount popup (digits and one "."), starting empty each time;
// Confirm sets the amount as typed (one that is not above zero writes no amount piece), Cancel
// changes nothing. "Currency Setting" opens the asset sheet with the check mark on the row last
// chosen (row 0 at first, whatever the default asset); choosing a row takes that row's currency
// as the sheet showed it (so a reload of the asset cache meanwhile cannot swap it), even the row
// already marked. The scan row opens walletOpeners().scan (nothing until the scanner exists).
//
// Every assignment of the amount or the currency, the same value too, rebuilds the code, as the
// creation does: the user's id, amount and currency are taken on the main queue, the code is
// enciphered and drawn on a global queue, and the image comes back to the main queue. Without a
// user record nothing is drawn and the values are only stored. The key window's loading
// indicator shows from the start of a rebuild until the latest rebuild's image arrives; an image
// of a rebuild that a later one superseded is dropped and leaves the indicator up. When the card
// is released first, the image is dropped and the indicator hidden. The nickname is read once,
// when the card is built.
#include "app/base/view/BaseView.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class DepositAssetSheet;
class ImageTextView;
class TitleValueLabelView;
class UIButton;
class UIImageView;

class CodeView : public BaseView {
public:
    using BaseView::BaseView;

protected:
    void initialize() override;

private:
    void setupViews();
    void createQrCode();
    // The currency sheet (the original's show()).
    void show();
    void amountAction();
    void assetChosen(const DepositAssetSheet& sheet, std::int64_t index);
    void setAmount(std::optional<std::string> amount);
    void setCurrency(std::optional<std::string> currency);

    std::optional<std::string> amount_;
    std::optional<std::string> currency_;
    std::int64_t assetIndex_ = 0;
    // Counts the rebuilds: only the latest one's image is shown.
    std::uint64_t rebuilds_ = 0;

    std::shared_ptr<UIView> scan_;
    std::shared_ptr<ImageTextView> scanImageTextView_;
    std::shared_ptr<UIImageView> scanArrowImageView_;
    std::shared_ptr<TitleValueLabelView> titleView_;
    std::shared_ptr<UIImageView> codeImageView_;
    std::shared_ptr<UIButton> amountSettingButton_;
    std::shared_ptr<UIButton> currencySettingButton_;
};
