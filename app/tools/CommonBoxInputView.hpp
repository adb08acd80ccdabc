#pragma once
// The row of six 56-point boxes for a six-digit verification code, digits only, from the number
// pad. The row is 6 x 56 + 5 gaps wide, a gap being (screenWidth - 336) / 7, so the caller's
// outer margins are one gap each; below 336 points the gap is negative and the boxes overlap.
// Each call builds a new row, already editing: it takes the typing at once, without a tap. The
// caller places it and listens to textDidChangeBlock (the text and whether all six are filled).
#include <memory>

class CodeBoxView;

namespace Common {

std::shared_ptr<CodeBoxView> boxInputView();

} // namespace Common
