/*
 * Shows the stored user at the top of the profile tab and turns taps into actions. initialize
 * builds the views, fills them once and then subscribes, so that handleDatas redraws from the user
 * record at each notification. The record is the one source of what is shown: a changed photo is
 * written there and comes back through the same redraw. Photo changes run in free functions that
 * hold the avatar only weakly, so an upload can finish after the header has gone.
 */
#include "app/profile/view/ProfileHeader.hpp"

#include "app/account/UserManager.hpp"
#include "app/base/ImageTextView.hpp"
#include "app/extensions/Chain.hpp"
#include "app/extensions/CommonHandOff.hpp"
#include "app/extensions/CommonImageTransfer.hpp"
#include "app/extensions/CommonNavigation.hpp"
#include "app/extensions/CommonPhotos.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "app/extensions/StringMeasure.hpp"
#include "app/extensions/UIColorHex.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/extensions/UIImageViewPersonPhoto.hpp"
#include "app/extensions/UIViewControllerNavigation.hpp"
#include "app/extensions/UIViewStyling.hpp"
#include "app/extensions/ViewActions.hpp"
#include "app/network/API.hpp"
#include "app/network/CommonNetwork.hpp"
#include "app/network/ServerReach.hpp"
#include "app/profile/setting/SettingViewController.hpp"
#include "app/resources/R.hpp"
#include "app/tools/InfoChangeViewController.hpp"
#include "app/tools/NotificationKeys.hpp"
#include "platform/rx/NotificationStream.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

#include <limits>

namespace {

// One font for both drawing and measuring the id line; with two different ones the width computed
// in handleDatas would not fit the text.
const UIFont& idFont()
{
    static const UIFont font = UIFontExt::roboto_medium(14);
    return font;
}

} // namespace

void showStoredProfilePhoto(const std::shared_ptr<UIImageView>& avatar)
{
    const auto& user = UserManager::manager().user();
    // Without a user record the address is empty too, which setPersonPhoto answers with the
    // default avatar.
    setPersonPhoto(avatar, user ? user->profilePhoto : std::string());
}

void changeProfilePhoto(const std::shared_ptr<UIImage>& image, const std::weak_ptr<UIImageView>& avatar)
{
    // Reads the record when it runs, not when the picture was picked, so a photo stored in the
    // meantime is the one put back. If the view has gone there is nothing to restore.
    const auto restore = [avatar] {
        if (auto view = avatar.lock()) {
            showStoredProfilePhoto(view);
        }
    };
    Common::uploadImage(image, CommonImageUploadType::profile, true, [restore](const std::optional<std::string>& address) {
        // Without an address the update is not sent, so the stored record stays as it was.
        if (!address) {
            restore();
            return;
        }
        API::updateInfo("", "", *address)
            .apiRequest<CommonResponse>([restore, address = *address](const APIModel<CommonResponse>&, std::int64_t code,
                                                                      const std::string&) {
                if (!Common::isSuccess(code)) {
                    restore();
                    return;
                }
                // The record changes only after the server has accepted the address. If the user
                // has signed out meanwhile and there is no record, nothing is stored.
                if (auto user = UserManager::manager().user()) {
                    user->profilePhoto = address;
                    UserManager::manager().update(user);
                }
            });
    });
}

void ProfileHeader::initialize()
{
    BaseView::initialize();
    // The height follows from layout(). Below the status bar come 40 of space, the 80 avatar, 16,
    // the 24 nickname, 10 and the 32 pill, together 202; another 24 of space gives 226, and the
    // strip adds 25. With a status bar of 44 the header is 295 high.
    setFrame({0, 0, screenWidth(), statusBarHeight() + 226 + 25});
    setupViews();
    handleDatas();
    // Both notifications lead to the same full redraw. The header owns the bag that holds the
    // subscriptions, so the handler captures it weakly; a strong capture would keep the header
    // alive through its own bag.
    for (const std::string& name : {toNotificationName(NotificationKeys::userInfo), std::string(ServerReach::changedNotification)}) {
        rx::notification(name)
            .subscribe([weak = weakOf(this)](const Notification&) {
                if (auto self = weak.lock()) {
                    self->handleDatas();
                }
            })
            .disposed(disposeBag);
    }
}

void ProfileHeader::setupViews()
{
    setBackgroundColor(UIColorFromRGB(0x061131));

    avatarImageView_ = make<UIImageView>();
    avatarImageView_->layer()->cornerRadius = 40;
    avatarImageView_->setClipsToBounds(true);
    // This view belongs to the header and keeps the action, so the action holds the header weakly;
    // the same goes for the other taps below.
    addAction(*avatarImageView_, [weak = weakOf(this)](UIImageView&) {
        if (auto self = weak.lock()) {
            self->avatarTapped();
        }
    });

    nickNameLabel_ = chain<UILabel>().textColor(UIColor::white()).font(UIFontExt::roboto(18)).numOfLines(1);
    addViewAction(*nickNameLabel_, [weak = weakOf(this)](UIView&) {
        if (auto self = weak.lock()) {
            self->nicknameTapped();
        }
    });

    idViewContainer_ = chain<UIView>().bgColor(UIColor::white()).cornerRadius(16);
    // Alpha applies to a view and everything inside it. The id line is therefore a sibling laid
    // over the pill, not its child, or it would be drawn at 0.1 as well.
    idViewContainer_->setAlpha(0.1);
    idViewContainer_->setClipsToBounds(true);

    // The placeholder text only gives the view a first size, which layout() reads for its
    // constraints; handleDatas sets the real text and width.
    idView_ = make<ImageTextView>(RI::icon_profile_copy(), "ID 0000", CommonViewPosition::right, CGSize{18, 18},
                                  UIColor::white(), idFont(), 10);
    addViewAction(*idView_, [weak = weakOf(this)](UIView&) {
        if (auto self = weak.lock()) {
            self->idTapped();
        }
    });

    noticeLabel_ = chain<UILabel>()
                       .text(RS::server_Unreachable())
                       .textColor(UIColor::white())
                       .font(UIFontExt::roboto(14))
                       .numOfLines(2)
                       .txtAlignment(NSTextAlignment::center);
    noticeLabel_->setHidden(true);

    settingButton_ = make<UIButton>();
    settingButton_->setImage(RI::icon_profile_setting(), UIControlState::normal);
    addAction(*settingButton_, [weak = weakOf(this)](UIButton&) {
        if (auto self = weak.lock()) {
            self->settingTapped();
        }
    });

    // The frame is given here, although layout() sets the same size, because the corners are
    // rounded in the lines below, before any layout pass could have sized the view.
    shapeView_ = make<UIView>(CGRect{0, 0, screenWidth(), 25});
    shapeView_->setBackgroundColor(UIColor::white());
    corner(*shapeView_, UIRectCorner::topLeft | UIRectCorner::topRight, 15);

    // The order is the drawing order: the id line must come after the pill to lie above it. All
    // views must be added before layout(), which ties them to each other.
    for (const std::shared_ptr<UIView>& view : std::initializer_list<std::shared_ptr<UIView>>{
             avatarImageView_, nickNameLabel_, idViewContainer_, idView_, noticeLabel_, settingButton_, shapeView_}) {
        addSubview(view);
    }
    layout();
}

void ProfileHeader::layout()
{
    settingButton_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.width().height().equalTo(24);
        make.top().equalToSuperview().offset(statusBarHeight() + 16);
        make.right().equalToSuperview().offset(-24);
    });
    avatarImageView_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.width().height().equalTo(80);
        make.top().equalToSuperview().offset(statusBarHeight() + 40);
        make.centerX().equalToSuperview();
    });
    nickNameLabel_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.height().equalTo(24);
        make.top().equalTo(avatarImageView_->snp().bottom()).offset(16);
        make.centerX().equalToSuperview();
        // Together with the centring this keeps 15 free on both sides, so a long nickname is cut
        // instead of running off the screen.
        make.left().greaterThanOrEqualToSuperview().offset(15);
    });
    const CGSize idSize = idView_->frame().size;
    idView_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.width().equalTo(idSize.width);
        make.height().equalTo(idSize.height);
        make.center().equalTo(idViewContainer_);
    });
    idViewContainer_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.height().equalTo(32);
        make.top().equalTo(nickNameLabel_->snp().bottom()).offset(10);
        make.centerX().equalToSuperview();
        make.width().equalTo(idView_).offset(40);
    });
    // Starts at the same height as the nickname. The two never show text together, since the
    // notice appears only without a record, when the nickname is empty.
    noticeLabel_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(avatarImageView_->snp().bottom()).offset(16);
        make.left().equalToSuperview().offset(24);
        make.right().equalToSuperview().offset(-24);
    });
    shapeView_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.width().equalTo(screenWidth());
        make.height().equalTo(25);
        make.left().bottom().equalToSuperview();
    });
}

void ProfileHeader::handleDatas()
{
    const auto& user = UserManager::manager().user();
    // No record yet: no name and no id rather than made-up ones, and why, when the server is away.
    idViewContainer_->setHidden(!user);
    idView_->setHidden(!user);
    // Hidden as soon as there is a record, even when the server is away: stored data is then shown
    // without the notice.
    noticeLabel_->setHidden(user || ServerReach::isReachable());
    if (!user) {
        nickNameLabel_->setText("");
        setPersonPhoto(avatarImageView_, ""); // the default avatar
        return;
    }
    setPersonPhoto(avatarImageView_, user->profilePhoto);
    nickNameLabel_->setText(user->nickname);
    const std::string idText = "ID " + std::to_string(user->id);
    idView_->textL()->setText(idText);
    // Measured with unlimited width and the height of one line, so the result is the full width of
    // the text on a single line.
    const CGFloat textWidth = sizeFor(idText, std::numeric_limits<CGFloat>::max(), idFont().lineHeight(), idFont()).width;
    // The icon's box, not its frame: a header built just now (after a language switch) has not
    // been laid out, and its icon is still zero wide.
    const CGFloat width = textWidth + 10 + idView_->imageSize().width;
    // Text, gap and icon: a text 60 wide with an 18 wide icon gives 60 + 10 + 18 = 88. The 10
    // repeats the last argument given to ImageTextView in setupViews and must change with it. Only
    // the existing width constraint is updated, so layout() must have made it first.
    idView_->snp().updateConstraints([&](ConstraintMaker& make) { make.width().equalTo(width); });
}

void ProfileHeader::avatarTapped()
{
    // The callback holds the image view, not the header, and weakly. An empty result leaves the
    // avatar alone. If the view has gone while the picker was open, the picture is still uploaded;
    // only the preview is skipped.
    Common::showImagePicker(nullptr, 1, [avatar = std::weak_ptr(avatarImageView_)](const auto& images) {
        auto view = avatar.lock();
        if (images.empty()) {
            return;
        }
        if (view) {
            view->setImage(images.front());
        }
        changeProfilePhoto(images.front(), avatar);
    });
}

void ProfileHeader::nicknameTapped()
{
    auto editor = make<InfoChangeViewController>();
    // Set before the push, so the editor already knows what it edits when it comes on screen.
    editor->type = InfoChangeType::nickname;
    Common::push(editor, true);
}

void ProfileHeader::idTapped()
{
    if (const auto& user = UserManager::manager().user()) {
        Common::copyText(std::to_string(user->id));
    }
}

void ProfileHeader::settingTapped()
{
    // A view cannot push by itself, so the screen on display does it; when there is none, the tap
    // does nothing.
    if (auto screen = Common::currentViewController()) {
        push(*screen, make<SettingViewController>(), true);
    }
}
