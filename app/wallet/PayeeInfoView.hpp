#pragma once
// The small grey card at the top of the transfer confirmation that says whom the money goes to:
// the payee's photo (the default avatar until it arrives and without one: setPersonPhoto), "nickname(userId)" with no blank
// ("(1024)" for an empty nickname) and the payee's e-mail, each text on one line, cut at the
// tail 24 points from the right. The host gives its frame or constraints; its height is not
// derived from the content (the photo needs 42).
//
//     auto payee = make<PayeeInfoView>();
//     payee->setTransfer(transfer);
//
// A present payee fills the card at once and starts loading its photo; assigning
// nothing leaves whatever the card shows.
#include "app/base/view/BaseView.hpp"
#include "app/wallet/model/TransferModel.hpp"

#include <memory>
#include <optional>

class UIImageView;
class UILabel;

class PayeeInfoView : public BaseView {
public:
    using BaseView::BaseView;

    void setTransfer(const std::optional<TransferModel>& transfer);

protected:
    void initialize() override;

private:
    void setupViews();
    void updateViews();

    std::optional<TransferModel> transfer_;
    std::shared_ptr<UIImageView> iconImageView_;
    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<UILabel> subtitleLabel_;
};
