#pragma once
// Closure actions that turn any view into something to tap. Each family keeps one handler on
// the view itself: installing again replaces the handler (the view keeps one tap recogniser),
// so a tap runs the latest handler, once. The view owns its handler: a handler that refers to
// its screen holds it weakly (bindWeak).
//
//     addViewAction(*card, [weak = weakOf(this)](UIView&) { ... });
//     addAction(*avatar, bindWeak(this, &ProfileHeader::avatarTapped));
//     addAction(*button, bindWeak(this, &Screen::submit));          // touch up inside
#include "platform/ui/controls/UIControl.hpp"

#include <functional>

class UIButton;
class UIImageView;
class UIView;

// UIView.addViewAction(handle:): stores the handler, switches user interaction on and adds the
// tap recogniser (once) that calls the handler with the view.
void addViewAction(UIView& view, std::function<void(UIView&)> handle);

// UIImageView.addAction(handle:): the same for an image view, in a slot of its own.
void addAction(UIImageView& imageView, std::function<void(UIImageView&)> handle);

// UIButton.addAction(controlEvents:handle:): the button's one handler slot
// (UIControl::setActionHandler) for the events; user interaction is left as it is.
void addAction(UIButton& button, std::function<void(UIButton&)> handle,
               UIControlEvents controlEvents = UIControlEvents::touchUpInside);
