#pragma once
// UIView.asImage(): a picture of the view's bounds as it looks now, subviews included, at the
// screen's scale. Posters are built as views and turned into pictures this way.
#include <memory>

class UIImage;
class UIView;

std::shared_ptr<UIImage> asImage(const UIView& view);
