#pragma once
// The colours a screen can give the navigation bar while it is on top
// (BaseViewController::navigationBarStyle()).
class UIColor;

enum class CommonNavigationBarStyle { white, lightgray };

// white: Color::background(); lightgray: Color::lightBackground().
const UIColor& color(CommonNavigationBarStyle style);
