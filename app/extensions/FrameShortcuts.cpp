/*
 * The four setters share one helper that copies the view's frame, changes one field and assigns
 * the whole rectangle back, so the other three values keep what the view reported.
 */
#include "app/extensions/FrameShortcuts.hpp"

namespace {

template <class Change>
void changeFrame(UIView& view, Change change)
{
    CGRect frame = view.frame();
    change(frame);
    view.setFrame(frame);
}

} // namespace

void setX(UIView& view, CGFloat value) { changeFrame(view, [&](CGRect& f) { f.origin.x = value; }); }
void setY(UIView& view, CGFloat value) { changeFrame(view, [&](CGRect& f) { f.origin.y = value; }); }
void setWidth(UIView& view, CGFloat value) { changeFrame(view, [&](CGRect& f) { f.size.width = value; }); }
void setHeight(UIView& view, CGFloat value) { changeFrame(view, [&](CGRect& f) { f.size.height = value; }); }
