#pragma once
// Small operations of the Common namespace: the app's date formatter, the utility library's
// safe-area offsets, swapping two elements, and object identity as text.
#include "platform/foundation/DateFormatter.hpp"
#include "platform/ui/core/Geometry.hpp"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace Common {

// A new formatter on every call: Gregorian calendar, locale "en_US" and the pattern, so that
// the text follows neither the device's region nor its 12/24-hour setting; the time zone is
// the device's.
DateFormatter dateFormatter(const std::string& format = "yyyy-MM-dd HH:mm:ss");

// The value plus 24 (top) or 34 (bottom) on a phone whose window has a bottom safe area, else
// the value (TmlDeviceInfo).
CGFloat safeAreaTopAdapter(CGFloat value);
CGFloat safeAreaBottomAdapter(CGFloat value);

// Swaps the two elements in place; an index outside the list changes nothing.
template <class T>
void exchange(std::vector<T>& array, std::size_t index0, std::size_t index1)
{
    if (index0 < array.size() && index1 < array.size()) {
        std::swap(array[index0], array[index1]);
    }
}

// The object's address as text ("0x7f3a5c0012a0").
std::string memoryAddress(const void* object);
// True when both are the same object.
bool ismemoryAddressSame(const void* object0, const void* object1);

// False: the app never runs in a simulator.
constexpr bool isSimulator() { return false; }

} // namespace Common
