/*
 * Builds the tappable controls that pair a picture with a title: a plain button, or a view with
 * the image on top. Both wrap the caller's action in a handler that owns it, so the action, with
 * whatever it captures, lives as long as that handler. An action should therefore hold its screen
 * weakly.
 */
#include "app/extensions/CommonOperationButtons.hpp"

#include "app/base/ImageTextView.hpp"
#include "app/extensions/Chain.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/extensions/UIImageViewRemoteImage.hpp"
#include "app/extensions/UIViewImage.hpp"
#include "app/extensions/ViewActions.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/core/UIImage.hpp"

namespace Common {

std::shared_ptr<UIButton> createButton(const std::shared_ptr<UIImage>& image, const std::string& title,
                                       std::function<void()> action)
{
    return chain<UIButton>(UIButtonType::custom)
        .normalTitle(title)
        .normalImage(image)
        .normalTitleColor(Color::text())
        .font(UIFontExt::roboto(14))
        .action([action = std::move(action)](UIControl&) {
            // Calling an empty std::function throws, and the default action is empty, so it is
            // tested at each tap.
            if (action) {
                action();
            }
        });
}

std::shared_ptr<ImageTextView> createImageTextView(const std::string& imageUrl, const std::string& title,
                                                   CGSize buttonSize, CreateImageTextViewOptions options)
{
    // An empty view of the button's size is drawn into an image, which gives a transparent
    // placeholder without an image resource.
    auto placeholder = asImage(*make<UIView>(CGRect{{0, 0}, buttonSize}));
    auto view = make<ImageTextView>(placeholder, title, CommonViewPosition::top, CGSize{42, 42}, Color::text(),
                                    UIFontExt::roboto(14), 8, 2, buttonSize.width);
    // A local image replaces the placeholder before the view is returned; a remote one is
    // requested by its address.
    if (options.local) {
        view->imageView()->setImage(UIImage::named(imageUrl));
    } else {
        setImageUrl(view->imageView(), imageUrl);
    }
    view->textL()->setAdjustsFontSizeToFitWidth(true);
    view->textL()->setTextAlignment(NSTextAlignment::center);
    // The options were taken by value, so moving the action out leaves the caller's own copy
    // untouched.
    addViewAction(*view, [action = std::move(options.action)](UIView&) {
        if (action) {
            action();
        }
    });
    return view;
}

} // namespace Common
