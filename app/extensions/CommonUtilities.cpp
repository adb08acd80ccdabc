/*
 * Small stateless helpers that configure a formatter, forward safe-area offsets and turn pointers
 * into text.
 */
#include "app/extensions/CommonUtilities.hpp"

#include "tmlutil/TmlDeviceInfo.hpp"

#include <cstdio>

namespace Common {

DateFormatter dateFormatter(const std::string& format)
{
    DateFormatter formatter;
    formatter.setCalendar("gregorian");
    formatter.setLocale("en_US");
    formatter.setDateFormat(format);
    return formatter;
}

CGFloat safeAreaTopAdapter(CGFloat value)
{
    return TmlDeviceInfo::safeAreaTopAdapter(value);
}

CGFloat safeAreaBottomAdapter(CGFloat value)
{
    return TmlDeviceInfo::safeAreaBottomAdapter(value);
}

std::string memoryAddress(const void* object)
{
    char text[32];
    // A 64-bit address in hex needs about 18 characters plus the terminator, and snprintf never
    // writes past the buffer.
    std::snprintf(text, sizeof text, "%p", object);
    return text;
}

bool ismemoryAddressSame(const void* object0, const void* object1)
{
    // Equal addresses print alike, so two null pointers also count as the same.
    return memoryAddress(object0) == memoryAddress(object1);
}

} // namespace Common
