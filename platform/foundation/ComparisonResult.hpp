#pragma once
// The platform's three-way answer of a comparison (NSComparisonResult): the receiver is less
// than, equal to or greater than the other value.
enum class ComparisonResult { orderedAscending = -1, orderedSame = 0, orderedDescending = 1 };
