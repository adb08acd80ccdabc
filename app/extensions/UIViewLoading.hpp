#pragma once
// UIView.showLoading / hideLoading: the toast component's activity indicator in the centre of a
// view. An indicator belongs to the view it was shown on: the key window's (Common::showLoading)
// and a screen view's never hide each other.
#include <memory>

class UIView;

void showLoading(const std::shared_ptr<UIView>& view);
// Removes this view's indicator; nothing when there is none.
void hideLoading(const std::shared_ptr<UIView>& view);
