#pragma once
// The page title header of the sign-up form and the e-mail code page, made in one place: a
// one-line title (Roboto Medium 24) over a wrapping subtitle (Roboto 14, grey), 24 points in
// from each side, its frame already set (a screen width wide, as high as its texts), so that a
// screen places it by its frame size.
#include <memory>
#include <string>

class UIView;

std::shared_ptr<UIView> pageHeader(const std::string& title, const std::string& subTitle);
