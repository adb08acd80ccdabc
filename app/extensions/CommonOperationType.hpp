#pragma once
// The four operations of amount arithmetic (operation(amount, type, value, scale), in
// app/extensions/StringOperation.hpp). The amount is the left operand: the minuend of `reduce`,
// the dividend of `division`.
enum class CommonOperationType { add, reduce, multiply, division };
