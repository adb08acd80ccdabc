#pragma once
// The centred popups whose height comes from their constraints: the popup takes its fitting
// height at its own width, so that it is laid out at the size it will have on screen (before it
// is presented, and again after its content changed), and the presentation controller is asked
// to place it anew when it is on screen.
class UIView;

void fitAlertHeight(UIView& popup);
