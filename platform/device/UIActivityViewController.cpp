/*
 * Shows a share sheet for a list of texts, addresses and pictures and reports how it ended.
 * initialize() builds the panels from the items, and each presentation clears the ending flag and
 * logs what is shared. Cancel, Copy and the test activity log their ending and go through
 * finish(), which dismisses the sheet and then calls the handler. Saving pictures has a path of
 * its own, because its result arrives later from the photo library. Both paths set the ending flag
 * before dismissing, so a second tap while the sheet closes does nothing.
 */
#include "platform/device/UIActivityViewController.hpp"

#include "platform/device/PHPhotoLibrary.hpp"
#include "platform/device/UIPasteboard.hpp"
#include "platform/device/internal/StandInState.hpp"
#include "platform/device/internal/SystemTexts.hpp"
#include "platform/foundation/DeviceProfile.hpp"
#include "platform/foundation/DispatchQueue.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/core/ArrangedView.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/CALayer.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/ui/text/UIFont.hpp"

#include <algorithm>
#include <utility>

namespace {

struct UIActivityViewControllerFields {
    static constexpr const char* service = "UIActivityViewController";
    std::vector<std::string> log;
};

using UIActivityViewControllerState = StandInState<UIActivityViewControllerFields>;

UIActivityViewControllerState& uiActivityViewControllerState()
{
    return UIActivityViewControllerState::shared();
}

// One word group of the "present" log entry, with the kind as a prefix. A picture is described by
// its pixel size, and a null one as "image:none".
std::string describe(const UIActivityItem& item)
{
    if (auto* text = std::get_if<std::string>(&item)) {
        return "text:" + *text;
    }
    if (auto* url = std::get_if<URL>(&item)) {
        return "url:" + url->absoluteString();
    }
    // Texts and addresses have returned above, so the picture is the one alternative left and
    // std::get finds it.
    const auto& image = std::get<std::shared_ptr<UIImage>>(item);
    if (!image) {
        return "image:none";
    }
    return "image:" + std::to_string(image->pixelWidth()) + "x" + std::to_string(image->pixelHeight());
}

// The texts and addresses of the items, in order.
std::vector<std::string> itemTexts(const std::vector<UIActivityItem>& items)
{
    std::vector<std::string> texts;
    for (const auto& item : items) {
        if (auto* text = std::get_if<std::string>(&item)) {
            texts.push_back(*text);
        } else if (auto* url = std::get_if<URL>(&item)) {
            texts.push_back(url->absoluteString());
        }
    }
    return texts;
}

// The pictures in order, without null ones. An item holding a null picture therefore gives neither
// a thumbnail nor a Save Image action, though the log still mentions it.
std::vector<std::shared_ptr<UIImage>> itemImages(const std::vector<UIActivityItem>& items)
{
    std::vector<std::shared_ptr<UIImage>> images;
    for (const auto& item : items) {
        if (auto* image = std::get_if<std::shared_ptr<UIImage>>(&item); image && *image) {
            images.push_back(*image);
        }
    }
    return images;
}

// The gap at both sides of the panels, between the two panels and under Cancel.
constexpr CGFloat kShareMargin = 8;
constexpr CGFloat kShareCorner = 14;
constexpr CGFloat kShareThumbnail = 56;
constexpr CGFloat kShareTile = 60;
constexpr CGFloat kShareCancelHeight = 57;

// A rounded white panel. Clipping cuts its children to the corners, which matters for the
// separator and the buttons that reach its edges.
std::shared_ptr<UIView> shareGroup()
{
    auto group = make<UIView>();
    group->setBackgroundColor(UIColor::white());
    group->layer()->cornerRadius = kShareCorner;
    group->setClipsToBounds(true);
    return group;
}

// Interaction is off so that a label inside an action's button does not take touches meant for the
// button.
std::shared_ptr<UILabel> shareLabel(const std::string& text, const UIFont& font, const UIColor& colour)
{
    auto label = make<UILabel>();
    label->setText(text);
    label->setFont(font);
    label->setTextColor(colour);
    label->setUserInteractionEnabled(false);
    return label;
}

// A square outline inside an action's tile, part of its symbol.
std::shared_ptr<UIView> outline(CGRect frame, const UIColor& fill)
{
    auto box = make<UIView>(frame);
    box->setBackgroundColor(fill);
    box->layer()->borderWidth = 2;
    box->layer()->borderColor = UIColor::darkGray();
    box->layer()->cornerRadius = 4;
    box->setUserInteractionEnabled(false);
    return box;
}

const UIColor& tileColour()
{
    static const UIColor colour = UIColor::fromWhite(0.93);
    return colour;
}

// The symbols of the two actions: two sheets of paper, and a picture with an arrow into it.
std::shared_ptr<UIView> copySymbol()
{
    auto symbol = make<UIView>(CGRect{0, 0, 28, 30});
    symbol->setUserInteractionEnabled(false);
    symbol->addSubview(outline({0, 0, 18, 22}, tileColour()));
    // Added second, so it lies over the first sheet; its fill is the tile's colour, which hides
    // the lines behind it and makes the two read as a stack.
    symbol->addSubview(outline({9, 8, 18, 22}, tileColour()));
    return symbol;
}

std::shared_ptr<UIView> saveSymbol()
{
    auto symbol = make<UIView>(CGRect{0, 0, 28, 30});
    symbol->setUserInteractionEnabled(false);
    // The frame starts 6 points down, so the arrow, centred over the whole symbol and added last,
    // seems to enter it from above.
    symbol->addSubview(outline({0, 6, 28, 24}, tileColour()));
    auto arrow = shareLabel("\u2193", UIFont::systemFont(20, UIFontWeight::bold), UIColor::darkGray());
    arrow->setTextAlignment(NSTextAlignment::center);
    arrow->setFrame({0, 0, 28, 30});
    symbol->addSubview(arrow);
    return symbol;
}

} // namespace

// The sheet's panels, placed by frame: what is shared and the actions in one rounded panel, Cancel
// in another under it. Its fitting height is what they need plus the home-indicator area.
class UIActivityViewController::SheetView : public ArrangedView {
public:
    using ArrangedView::ArrangedView;

    // Creates the views once, without frames; arrange() places them later. Optional parts stay
    // null when the items do not call for them: no thumbnail without a picture, no subtitle with
    // fewer than two texts.
    void build(UIActivityViewController& controller)
    {
        const auto texts = itemTexts(controller.activityItems_);
        const auto images = itemImages(controller.activityItems_);
        main_ = shareGroup();
        addSubview(main_);

        if (!images.empty()) {
            thumbnail_ = make<UIImageView>(images.front());
            thumbnail_->contentMode = UIViewContentMode::scaleAspectFit;
            thumbnail_->setBackgroundColor(tileColour());
            thumbnail_->layer()->cornerRadius = 8;
            thumbnail_->setClipsToBounds(true);
            main_->addSubview(thumbnail_);
        }
        // Texts and addresses count alike and in order: for a text followed by an address the text
        // is the title and the address the subtitle. A third one is not shown, but Copy still
        // includes it.
        std::string heading = texts.empty() ? systemText("Image", "图像") : texts.front();
        title_ = shareLabel(heading, UIFont::systemFont(15, UIFontWeight::semibold), UIColor::label());
        title_->setNumberOfLines(2);
        main_->addSubview(title_);
        if (texts.size() > 1) {
            subtitle_ = shareLabel(texts[1], UIFont::systemFont(13), UIColor::gray());
            main_->addSubview(subtitle_);
        }
        separator_ = make<UIView>();
        separator_->setBackgroundColor(UIColor::fromWhite(0, 0.15));
        main_->addSubview(separator_);

        // The controller owns the sheet, the sheet its buttons, and the buttons these closures. A
        // strong reference here would close that circle and keep all of them alive.
        auto weak = weakOf(&controller);
        if (!texts.empty()) {
            addAction(systemText("Copy", "拷贝"), copySymbol(), [weak] {
                if (auto self = weak.lock()) {
                    self->copyItems();
                }
            });
        }
        if (!images.empty()) {
            addAction(systemText("Save Image", "存储图像"), saveSymbol(), [weak] {
                if (auto self = weak.lock()) {
                    self->saveImages();
                }
            });
        }

        cancelGroup_ = shareGroup();
        cancel_ = make<UIButton>(UIButtonType::system);
        cancel_->setTitle(systemText("Cancel", "取消"), UIControlState::normal);
        cancel_->titleLabel()->setFont(UIFont::systemFont(20, UIFontWeight::semibold));
        cancel_->addAction(UIControlEvents::touchUpInside, [weak](UIControl&) {
            if (auto self = weak.lock()) {
                self->cancel();
            }
        });
        cancelGroup_->addSubview(cancel_);
        addSubview(cancelGroup_);
    }

private:
    // The tile and the label are children of the button; they are kept here so that arrange() can
    // place them inside it.
    struct Action {
        std::shared_ptr<UIButton> button;
        std::shared_ptr<UIView> tile;
        std::shared_ptr<UILabel> label;
    };

    // Adds one column to the row of actions; the order of the calls is the order from left to
    // right. The button takes the touch, and the tile and label on it are drawing alone.
    void addAction(const std::string& title, std::shared_ptr<UIView> symbol, std::function<void()> act)
    {
        Action action;
        action.button = make<UIButton>(UIButtonType::custom);
        action.button->addAction(UIControlEvents::touchUpInside, [act = std::move(act)](UIControl&) { act(); });
        action.tile = make<UIView>();
        action.tile->setBackgroundColor(tileColour());
        action.tile->layer()->cornerRadius = kShareCorner;
        action.tile->setUserInteractionEnabled(false);
        // The middle of the tile, (30, 30): a symbol of 28 by 30 then covers 16 to 44 across and
        // 15 to 45 down.
        symbol->setCenter({kShareTile / 2, kShareTile / 2});
        action.tile->addSubview(symbol);
        action.label = shareLabel(title, UIFont::systemFont(12), UIColor::label());
        action.label->setTextAlignment(NSTextAlignment::center);
        action.button->addSubview(action.tile);
        action.button->addSubview(action.label);
        main_->addSubview(action.button);
        actions_.push_back(std::move(action));
    }

    // Places the parts for `width` when `apply`; returns the height they need.
    CGFloat arrange(CGFloat width, bool apply) const override
    {
        // Measuring and placing share this one calculation, so the height reported always fits the
        // frames set. With `apply` false the frames are worked out but not applied.
        auto place = [apply](UIView* view, CGRect frame) { ArrangedView::place(apply, view, frame); };
        // Clamped at zero, as is the text width below, so that a very narrow sheet gives no
        // negative sizes.
        const CGFloat inner = std::max<CGFloat>(width - 2 * kShareMargin, 0);
        const CGFloat pad = 16;
        // With a thumbnail the text starts at 16 + 56 + 12 = 84, without one at 16. For a width of
        // 390 the panel is 374 wide, which leaves 274 or 342 for the text.
        CGFloat textLeft = thumbnail_ ? pad + kShareThumbnail + 12 : pad;
        CGFloat textWidth = std::max<CGFloat>(inner - textLeft - pad, 0);
        place(thumbnail_.get(), {pad, pad, kShareThumbnail, kShareThumbnail});
        // The height offered is practically unlimited, so the label answers with the height its
        // text needs at this width; the title is still held to two lines.
        CGFloat titleHeight = title_ ? title_->sizeThatFits({textWidth, 1e6}).height : 0;
        CGFloat subtitleHeight = subtitle_ ? subtitle_->sizeThatFits({textWidth, 1e6}).height : 0;
        CGFloat textHeight = titleHeight + (subtitle_ ? 4 + subtitleHeight : 0);
        // The header is as tall as the taller of thumbnail and text, and the text is centred in
        // it. Beside the 56-point thumbnail, a text 18 high starts at 16 + (56 - 18) / 2 = 35.
        CGFloat headerHeight = std::max(thumbnail_ ? kShareThumbnail : 0, textHeight);
        CGFloat textTop = pad + (headerHeight - textHeight) / 2;
        place(title_.get(), {textLeft, textTop, textWidth, titleHeight});
        place(subtitle_.get(), {textLeft, textTop + titleHeight + 4, textWidth, subtitleHeight});
        // From here `y` is the bottom of what the main panel holds so far. With a header of 56 it
        // is 88, and 88.5 after the separator.
        CGFloat y = pad + headerHeight + pad;
        place(separator_.get(), {0, y, inner, 0.5});
        y += 0.5;
        if (!actions_.empty()) {
            const CGFloat labelHeight = 16;
            const CGFloat columnWidth = kShareTile + 16;
            // A column is 8 points wider than its tile on each side. Starting at 8 puts the first
            // tile at 16, in line with the header; the second column starts at 88 and its tile at
            // 96.
            CGFloat x = pad - 8;
            for (const auto& action : actions_) {
                place(action.button.get(), {x, y + pad, columnWidth, kShareTile + 6 + labelHeight});
                place(action.tile.get(), {8, 0, kShareTile, kShareTile});
                place(action.label.get(), {0, kShareTile + 6, columnWidth, labelHeight});
                x += columnWidth + 4;
            }
            // Space above, tile, gap, label and space below come to 16 + 60 + 6 + 16 + 16 = 114,
            // taking `y` from 88.5 to 202.5. Without actions the panel ends at the separator.
            y += pad + kShareTile + 6 + labelHeight + pad;
        }
        place(main_.get(), {kShareMargin, 0, inner, y});
        // Continuing the example: Cancel starts at 210.5, and with its 57 points and the margin
        // below the total is 275.5, before the safe area is added.
        CGFloat total = y + kShareMargin;
        place(cancelGroup_.get(), {kShareMargin, total, inner, kShareCancelHeight});
        place(cancel_.get(), {0, 0, inner, kShareCancelHeight});
        total += kShareCancelHeight + kShareMargin;
        return total + DeviceProfile::current().safeAreaInsets.bottom;
    }

    std::shared_ptr<UIView> main_;
    std::shared_ptr<UIImageView> thumbnail_;
    std::shared_ptr<UILabel> title_;
    std::shared_ptr<UILabel> subtitle_;
    std::shared_ptr<UIView> separator_;
    std::vector<Action> actions_;
    std::shared_ptr<UIView> cancelGroup_;
    std::shared_ptr<UIButton> cancel_;
};

// Stores the items and builds no views; that is left to initialize(), which reads them from here.
UIActivityViewController::UIActivityViewController(std::vector<UIActivityItem> activityItems)
    : PopupPresentationController(nullptr, Style::actionSheet, Transition::fade), activityItems_(std::move(activityItems))
{
}

UIActivityViewController::~UIActivityViewController() = default;

void UIActivityViewController::initialize()
{
    PopupPresentationController::initialize();
    sheet_ = make<SheetView>();
    sheet_->build(*this);
    setPopupView(sheet_);
}

std::vector<std::string> UIActivityViewController::callLog()
{
    return uiActivityViewControllerState().callLog();
}

// Clearing the flag lets the same controller be shown again after an ending; left set, it would
// make every button of the second showing do nothing.
void UIActivityViewController::presentationWillBegin()
{
    PopupPresentationController::presentationWillBegin();
    ending_ = false;
    std::string entry = "present";
    for (const auto& item : activityItems_) {
        entry += " " + describe(item);
    }
    uiActivityViewControllerState().record(entry);
}

void UIActivityViewController::backdropTapped()
{
    cancel();
}

// The check stands before the log entry, so a tap on a sheet that is closing or not presented
// leaves no trace. finish() repeats it for its own sake and finds it unchanged.
void UIActivityViewController::cancel()
{
    if (ending_ || !presentingViewController()) {
        return;
    }
    uiActivityViewControllerState().record("cancel");
    finish(std::nullopt, false);
}

void UIActivityViewController::cancelForTesting()
{
    cancel();
}

// Takes any activity name as it is and reports it as completed. It does none of the work of Copy
// or Save Image, even when given their names.
void UIActivityViewController::performActivityForTesting(const UIActivityType& activityType)
{
    if (ending_ || !presentingViewController()) {
        return;
    }
    uiActivityViewControllerState().record("perform " + activityType);
    finish(activityType, true);
}

void UIActivityViewController::copyItems()
{
    if (ending_ || !presentingViewController()) {
        return;
    }
    std::string joined;
    for (const auto& text : itemTexts(activityItems_)) {
        // The line break goes in front of a text once something has been joined: "a" and "b" give
        // "a\nb" with none at the end. Empty texts at the start add no blank line.
        if (!joined.empty()) {
            joined += '\n';
        }
        joined += text;
    }
    // The pasteboard is written before finish(), so the handler can already read the text there.
    UIPasteboard::general().setString(joined);
    uiActivityViewControllerState().record(std::string("perform ") + activityTypeCopyToPasteboard);
    finish(activityTypeCopyToPasteboard, true);
}

// Does not use finish(), since success is unknown when the sheet closes. The "perform" entry is
// logged at once and so records the attempt, not the result.
void UIActivityViewController::saveImages()
{
    auto presenter = presentingViewController();
    if (ending_ || !presenter) {
        return;
    }
    // Set before the dismissal starts, so that a tap during it cannot begin a second ending.
    ending_ = true;
    uiActivityViewControllerState().record(std::string("perform ") + activityTypeSaveToCameraRoll);
    // The sheet goes at once; the handler hears when the library has answered. The library
    // answers on its own queue, which only carries the sheet to main: it is let go there.
    auto pending = std::make_shared<std::shared_ptr<UIActivityViewController>>(sharedOf(this));
    // The pictures are collected now and travel with the closure, which runs after the dismissal.
    presenter->dismiss(true, [pending, images = itemImages(activityItems_)] {
        PHPhotoLibrary::shared().performChanges(
            [images] {
                for (const auto& image : images) {
                    PHAssetChangeRequest::creationRequestForAsset(image);
                }
            },
            [pending](bool success, const std::optional<NSError>& error) {
                DispatchQueue::main().async([pending, success, error] {
                    // Emptying the slot on the main queue makes this local the last reference the
                    // closures held, so if the controller is destroyed as a result, that happens
                    // here and not on the library's queue.
                    auto self = std::exchange(*pending, nullptr);
                    if (self && self->completionWithItemsHandler) {
                        // Called through a copy, so the handler may replace or clear the property
                        // while it runs. An error is passed on only when saving failed.
                        auto handler = self->completionWithItemsHandler;
                        handler(activityTypeSaveToCameraRoll, success, {}, success ? std::nullopt : error);
                    }
                });
            });
    });
}

// The shared ending of Cancel, Copy and the test activity. It does nothing when an ending has
// begun or the sheet is not presented; callers make their log entry beforehand.
void UIActivityViewController::finish(std::optional<UIActivityType> activityType, bool completed)
{
    auto presenter = presentingViewController();
    if (ending_ || !presenter) {
        return;
    }
    ending_ = true;
    auto self = sharedOf(this); // the dismissal may let go of the sheet
    // Copied before the dismissal, so the closure does not need the controller, and a handler
    // assigned later has no effect on this ending.
    auto handler = completionWithItemsHandler;
    presenter->dismiss(true, [handler, activityType = std::move(activityType), completed] {
        if (handler) {
            handler(activityType, completed, {}, std::nullopt);
        }
    });
}
