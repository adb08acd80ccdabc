#pragma once
// A button's enabled look and its seconds countdown.
#include "platform/ui/controls/UIButton.hpp"

// Enabled at full opacity when true; disabled at alpha 0.8 when false.
void setVisableState(UIButton& button, bool visable);

// Disables the button and shows the seconds left as its normal-state title, one second less
// each second: "59s" at once for a count of 60, then "58s"..., and at the tick that reaches 0
// (59 seconds after the call) the title it had before (none stays none) and enabled again. A
// count of 1 or less ends at the first tick. The ticks come from a timer source on the global
// queue and are handled on the main queue. The countdown keeps the button until it ends; a
// second call on a running button ends the first countdown and keeps its saved title.
void countDown(UIButton& button, int count);
