#include "app/extensions/ViewActions.hpp"

#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/input/UITapGestureRecognizer.hpp"

#include <memory>

namespace {

// The slot of one family: the handler, and whether the view has its tap recogniser yet.
template <class V>
struct ActionSlot {
    std::function<void(V&)> handler;
    bool recognizerAdded = false;
};

char viewActionKey = 0; // the address is the key
char imageViewActionKey = 0;

template <class V>
void installTapAction(V& view, const void* key, std::function<void(V&)> handle)
{
    auto slot = std::static_pointer_cast<ActionSlot<V>>(view.associatedObject(key));
    if (!slot) {
        slot = std::make_shared<ActionSlot<V>>();
        view.setAssociatedObject(key, slot);
    }
    slot->handler = std::move(handle);
    view.setUserInteractionEnabled(true);
    if (slot->recognizerAdded) {
        return;
    }
    slot->recognizerAdded = true;
    // The recogniser belongs to the view: it finds the view and its handler when it fires,
    // holding neither.
    view.addGestureRecognizer(make<UITapGestureRecognizer>([key](UIGestureRecognizer& tap) {
        auto target = std::static_pointer_cast<V>(tap.view());
        if (!target) {
            return;
        }
        auto current = std::static_pointer_cast<ActionSlot<V>>(target->associatedObject(key));
        if (current && current->handler) {
            auto handler = current->handler; // the handler may replace itself while it runs
            handler(*target);
        }
    }));
}

} // namespace

void addViewAction(UIView& view, std::function<void(UIView&)> handle)
{
    installTapAction<UIView>(view, &viewActionKey, std::move(handle));
}

void addAction(UIImageView& imageView, std::function<void(UIImageView&)> handle)
{
    installTapAction<UIImageView>(imageView, &imageViewActionKey, std::move(handle));
}

void addAction(UIButton& button, std::function<void(UIButton&)> handle, UIControlEvents controlEvents)
{
    if (!handle) {
        button.setActionHandler(controlEvents, nullptr);
        return;
    }
    button.setActionHandler(controlEvents, [handle = std::move(handle)](UIControl& control) {
        handle(static_cast<UIButton&>(control));
    });
}
