/*
 * Adds the set-default and delete controls below the plain address row and carries a tap through
 * to the server. The base class calls setupBottomViews() while it builds the card and
 * updateViews() when a model is set. A tap goes through confirm() to send(), and a success starts
 * the list's refresh header, whose load hands the cells their models again. From confirm() on the
 * steps are static and carry just the address id, so they do not depend on the cell still showing
 * that row.
 */
#include "app/address/view/AddressEditListCell.hpp"

#include "app/address/AddressListViewController.hpp"
#include "app/extensions/Chain.hpp"
#include "app/extensions/CommonNavigation.hpp"
#include "app/extensions/CommonWindowToast.hpp"
#include "app/extensions/UIButtonBuilders.hpp"
#include "app/extensions/UIButtonPlacement.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/extensions/UIImageTint.hpp"
#include "app/extensions/UIScrollViewRefresh.hpp"
#include "app/network/API.hpp"
#include "app/network/CommonNetwork.hpp"
#include "app/popup/AlertActionPopupView.hpp"
#include "app/resources/R.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

// Replaces the base version without calling it: the base ties the address line to the card's
// bottom, which would conflict with the controls placed in between.
void AddressEditListCell::setupBottomViews()
{
    line_ = chain<UIView>().bgColor(Color::separator()).asChildOf(container());
    defaultButton_ = textButton(RS::address_Default_Set(),
                                {.textColor = Color::systemBlue(),
                                 .font = UIFontExt::roboto(14),
                                 .action = bindWeak(this, &AddressEditListCell::defaultTapped)})
                         .selectedTitle(RS::address_Default())
                         .selectedTitleColor(Color::subText())
                         .asChildOf(container());
    const auto bin = RI::icon_delete_gray();
    deleteButton_ = chain<UIButton>()
                        .normalImage(bin ? imageWithTintColor(*bin, Color::text()) : nullptr)
                        .action(bindWeak(this, &AddressEditListCell::deleteTapped))
                        .asChildOf(container());

    line_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().right().equalToSuperview().inset(12);
        make.top().equalTo(addressLabel().snp().bottom()).offset(12);
        make.height().equalTo(0.5);
    });
    defaultButton_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(12);
        make.top().equalTo(line_->snp().bottom()).offset(12);
        // Closes the vertical chain that gives the row its height: 12 + 0.5 + 12 + 20 + 12 adds
        // 56.5 below the address line.
        make.bottom().equalToSuperview().offset(-12);
        make.height().equalTo(20);
    });
    deleteButton_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.size().equalTo(CGSize{20, 20});
        make.right().equalToSuperview().offset(-12);
        make.centerY().equalTo(defaultButton_->snp().centerY());
    });
}

void AddressEditListCell::updateViews()
{
    AddressListCell::updateViews();
    // Selected stands for the default address: it switches the title and makes defaultTapped()
    // return early. The model is present, since setModel() stores it before calling here.
    defaultButton_->setSelected(model()->default_);
}

void AddressEditListCell::layoutSubviews()
{
    AddressListCell::layoutSubviews();
    adjust(*defaultButton_, UIButtonPosition::right, 8);
}

void AddressEditListCell::defaultTapped()
{
    if (defaultButton_->isSelected() || !model()) {
        return;
    }
    // The id is copied into the closure, so neither the cell nor its model is needed when the
    // popup is answered.
    confirm(RS::address_Default_Set_Tip(), [addressId = model()->addressId] { default_(addressId); });
}

void AddressEditListCell::deleteTapped()
{
    if (!model()) {
        return;
    }
    confirm(RS::address_Delete_Tip(), [addressId = model()->addressId] { delete_(addressId); });
}

void AddressEditListCell::confirm(const std::string& message, std::function<void()> confirmed)
{
    make<AlertActionPopupView>(std::nullopt, NSAttributedString(message, AlertActionPopupView::attributes()),
                               std::vector<AlertActionModel>{{RS::btn_Cancel(), AlertActionType::cancel},
                                                             {RS::btn_Confirm(), AlertActionType::sure, std::move(confirmed)}})
        ->showPopup();
}

void AddressEditListCell::send(const API& api)
{
    Common::showLoading();
    api.apiRequest<CommonResponse>([](const APIModel<CommonResponse>&, std::int64_t code, const std::string& msg) {
        // Comes before the branch, so that the indicator goes away on success and on refusal
        // alike.
        Common::hideLoading();
        if (!Common::isSuccess(code)) {
            Common::showToast(Common::refusalText(code, msg));
            return;
        }
        // The list is looked up when the answer arrives; the cast gives null when another screen
        // is on display, and nothing is reloaded then.
        if (auto list = std::dynamic_pointer_cast<AddressListViewController>(Common::currentViewController())) {
            startHeader(*list->table());
        }
    });
}

void AddressEditListCell::default_(std::int64_t addressId)
{
    send(API::addressDefault(addressId));
}

void AddressEditListCell::delete_(std::int64_t addressId)
{
    send(API::addressDelete(addressId));
}
