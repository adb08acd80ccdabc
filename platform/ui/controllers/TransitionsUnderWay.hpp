#pragma once
// Whether a window is still moving between screens: a push or pop of one of its navigation
// controllers, or a presentation or dismissal, has started and not yet ended. Idle checks (the
// app run headless, benchmarks) wait for false before they read or draw the screen.
class UIWindow;

bool isTransitionUnderWay(const UIWindow& window);
