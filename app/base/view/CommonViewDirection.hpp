#pragma once
// The direction of a line of views (a row or a column) or of a dashed line.
enum class CommonViewDirection { horizontal, vertical };
