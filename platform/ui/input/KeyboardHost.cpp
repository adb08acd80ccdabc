/*
 * Keeps one container view that is moved into the window whose responder needs input. refresh()
 * looks at the window's first responder and calls show() with its input view or the simulated
 * keyboard, or else hide(). Both update the host's state and the view tree before posting the
 * notifications with the old and new frames. Batches put off the refresh until the outermost one
 * closes, so several focus moves lead to one refresh per window.
 */
#include "platform/ui/input/KeyboardHost.hpp"

#include "platform/foundation/DeviceProfile.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/ProcessState.hpp"
#include "platform/ui/core/UIApplication.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/input/UIKeyInput.hpp"

#include <algorithm>
#include <vector>

namespace {

ProcessGlobal<KeyboardHost> host([] { return make<KeyboardHost>(); });

// Open batches and the windows whose focus moved meanwhile (main thread only).
int batchDepth = 0;
// Weak, so a window released during a batch is skipped when the batch closes.
std::vector<std::weak_ptr<UIWindow>> pendingWindows;

// The simulated keyboard: grey, with rows of key caps, drawn for a person to recognise.
class SimulatedKeyboardView : public UIView {
public:
    using UIView::UIView;

    void layoutSubviews() override
    {
        UIView::layoutSubviews();
        // The key views are made at the first layout and only moved afterwards. Their number, 27,
        // must equal the sum of the rows below (10 + 9 + 7 + 1), because the index runs through
        // them unchecked.
        if (keys_.empty()) {
            for (int i = 0; i < 27; ++i) {
                auto key = make<UIView>();
                key->setBackgroundColor(UIColor::white());
                key->layer()->cornerRadius = 5;
                key->setUserInteractionEnabled(false);
                addSubview(key);
                keys_.push_back(key);
            }
        }
        const int rows[] = {10, 9, 7, 1};
        CGFloat width = bounds().width();
        CGFloat unit = width / 10;
        CGFloat keyHeight = 42;
        std::size_t index = 0;
        for (int row = 0; row < 4; ++row) {
            CGFloat y = 52 + row * (keyHeight + 12);
            if (row == 3) {
                keys_[index++]->setFrame({unit * 2.5, y, unit * 5, keyHeight}); // the space bar
                continue;
            }
            // Centres the shorter rows. At width 390 a unit is 39, so the row of 9 starts at (390
            // - 351) / 2 = 19.5, and each key is 33 wide with 3 free on either side.
            CGFloat start = (width - rows[row] * unit) / 2;
            for (int i = 0; i < rows[row]; ++i) {
                keys_[index++]->setFrame({start + i * unit + 3, y, unit - 6, keyHeight});
            }
        }
    }

private:
    std::vector<std::shared_ptr<UIView>> keys_;
};

// A height already set on the view wins; only a view without one is measured by its constraints at
// the given width.
CGFloat heightOf(UIView& view, CGFloat width)
{
    if (view.frame().height() > 0) {
        return view.frame().height();
    }
    return view.systemLayoutSizeFitting({width, 0}, UILayoutPriority::required, UILayoutPriority::fittingSizeLevel)
        .height;
}

CGRect screen()
{
    return UIWindow::screenBounds();
}

} // namespace

KeyboardHost& KeyboardHost::shared()
{
    return host.get();
}

void KeyboardHost::initialize()
{
    NSObject::initialize();
    container_ = make<UIView>();
    container_->setBackgroundColor(UIColor::fromRGB(0xD1D3D9));
    keyboard_ = make<SimulatedKeyboardView>();
    keyboard_->setBackgroundColor(UIColor::fromRGB(0xD1D3D9));
    frame_ = {0, screen().height(), screen().width(), 0};
}

KeyboardHost::~KeyboardHost()
{
    if (container_) {
        container_->removeFromSuperview();
    }
}

CGFloat KeyboardHost::keyboardHeight() const
{
    // Without a height set, a bottom inset of 34 gives 294.
    return keyboardHeight_.value_or(260 + DeviceProfile::current().safeAreaInsets.bottom);
}

KeyboardHost::Batch::Batch(const std::shared_ptr<UIWindow>& window)
{
    ++batchDepth;
    if (window) {
        pendingWindows.push_back(window);
    }
}

KeyboardHost::Batch::~Batch()
{
    // Only the outermost batch refreshes. Resigning one field and focusing another inside a batch
    // is then seen as its final state, with no hide and show in between.
    if (--batchDepth > 0) {
        return;
    }
    // Taken out of the shared list first: a refresh posts notifications, and an observer that
    // moves the focus may open a new batch that adds to that list.
    auto windows = std::move(pendingWindows);
    pendingWindows.clear();
    std::vector<UIWindow*> done;
    for (const auto& weak : windows) {
        auto window = weak.lock();
        if (window && std::find(done.begin(), done.end(), window.get()) == done.end()) {
            done.push_back(window.get());
            shared().refresh(window);
        }
    }
}

void KeyboardHost::keepAbove(UIWindow& window, UIView* added)
{
    auto& self = shared();
    // show() adds the container itself after setting visible_, and the window reports that here
    // too; the comparison with the container leaves that case out.
    if (self.visible_ && added != self.container_.get() && self.container_->superview().get() == &window) {
        window.bringSubviewToFront(self.container_);
    }
}

void KeyboardHost::refresh(const std::shared_ptr<UIWindow>& window)
{
    // Keeps the host alive until the call ends, whatever the notification observers do.
    auto keep = sharedOf(this);
    auto client = window->firstResponder();
    auto input = client ? client->inputView() : nullptr;
    auto* keys = dynamic_cast<UIKeyInput*>(client.get());
    bool takesKeys = keys && keys->wantsKeyboard();
    // A responder's own input view takes precedence over the simulated keyboard; a responder with
    // neither counts as no client.
    if (client && (input || takesKeys)) {
        CGFloat height = input ? heightOf(*input, screen().width()) : keyboardHeight();
        show(window, client, input, client->inputAccessoryView(), height);
        return;
    }
    auto served = window_.lock();
    // A window without a client may only hide the keyboard it is being served itself, so losing
    // focus in one window does not take it from another. If the served window is gone, any
    // window's refresh hides it.
    if (!served || served == window) {
        hide();
    }
}

void KeyboardHost::show(const std::shared_ptr<UIWindow>& window, const std::shared_ptr<UIResponder>& client,
                        std::shared_ptr<UIView> input, std::shared_ptr<UIView> accessory, CGFloat inputHeight)
{
    CGRect bounds = screen();
    CGFloat accessoryHeight = accessory ? heightOf(*accessory, bounds.width()) : 0;
    CGFloat height = inputHeight + accessoryHeight;
    CGRect end{0, bounds.height() - height, bounds.width(), height};
    // From hidden, the area starts just below the screen at its final height. On a screen 844
    // high, a 294 keyboard with a 44 accessory moves from y 844 to y 506.
    CGRect begin = visible_ ? frame_ : CGRect{0, bounds.height(), bounds.width(), height};
    bool wasVisible = visible_;
    // Must be worked out before the fields below are overwritten. Passing the focus between
    // clients of equal height in one window leaves it false, and nothing is posted.
    bool moved = !visible_ || !(end == frame_) || window_.lock() != window;

    client_ = client;
    window_ = window;
    // The container is refilled only when its content changes. The loop walks a copy because
    // removal alters the list of subviews.
    if (input != shownInput_ || accessory != shownAccessory_ || !wasVisible) {
        for (const auto& sub : std::vector(container_->subviews())) {
            sub->removeFromSuperview();
        }
        shownInput_ = std::move(input);
        shownAccessory_ = std::move(accessory);
        if (shownAccessory_) {
            container_->addSubview(shownAccessory_);
        }
        container_->addSubview(shownInput_ ? shownInput_ : keyboard_);
    }
    if (shownAccessory_) {
        shownAccessory_->setFrame({0, 0, bounds.width(), accessoryHeight});
    }
    (shownInput_ ? shownInput_ : keyboard_)->setFrame({0, accessoryHeight, bounds.width(), inputHeight});
    container_->setFrame(end);
    frame_ = end;
    visible_ = true;
    if (container_->superview() != window) {
        window->addSubview(container_);
    } else {
        window->bringSubviewToFront(container_);
    }
    container_->setNeedsLayout();
    if (moved || !wasVisible) {
        post(begin, end, true);
    }
}

void KeyboardHost::hide()
{
    if (!visible_) {
        return;
    }
    auto keep = sharedOf(this);
    CGRect begin = frame_;
    CGRect end{0, screen().height(), begin.width(), begin.height()};
    // The state is cleared before anything is posted, so an observer finds the keyboard hidden and
    // a nested hide() returns at once.
    visible_ = false;
    frame_ = end;
    client_.reset();
    window_.reset();
    container_->removeFromSuperview();
    for (const auto& sub : std::vector(container_->subviews())) {
        sub->removeFromSuperview();
    }
    shownInput_.reset();
    shownAccessory_.reset();
    post(begin, end, false);
}

void KeyboardHost::post(CGRect begin, CGRect end, bool showing)
{
    NotificationCenter::UserInfo info{{UIKeyboardFrameBeginUserInfoKey, begin},
                                      {UIKeyboardFrameEndUserInfoKey, end},
                                      {UIKeyboardAnimationDurationUserInfoKey, double(animationDuration)}};
    auto& center = NotificationCenter::defaultCenter();
    // The frame change is announced before the show or hide, both with the same info.
    center.post(UIKeyboardWillChangeFrameNotification, nullptr, info);
    center.post(showing ? UIKeyboardWillShowNotification : UIKeyboardWillHideNotification, nullptr, info);
}

void KeyboardHost::showForTesting(CGFloat height)
{
    auto window = UIApplication::shared().keyWindow();
    CGRect bounds = screen();
    CGRect end{0, bounds.height() - height, bounds.width(), height};
    CGRect begin = visible_ ? frame_ : CGRect{0, bounds.height(), bounds.width(), height};
    if (!window) {
        // No window to show in: only the notifications tell of it.
        visible_ = true;
        frame_ = end;
        post(begin, end, true);
        return;
    }
    // With no client and no input view, show() falls back to the simulated keyboard at the given
    // height.
    show(window, nullptr, nullptr, nullptr, height);
    client_.reset();
}

void KeyboardHost::hideForTesting()
{
    hide();
}
