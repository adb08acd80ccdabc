/*
 * Looks each text up in a per-thread map before calling the measurer, so a repeated word costs one
 * lookup.
 */
#include "platform/web/internal/HTMLWidthCache.hpp"

HTMLWidthCache& HTMLWidthCache::ofThisThread()
{
    thread_local HTMLWidthCache cache;
    return cache;
}

HTMLMeasuredText HTMLWidthCache::measured(const void* measurer, std::string_view font, std::string_view text,
                                          const std::function<HTMLMeasuredText()>& measure)
{
    if (measurer != measurer_ || bytes_ > maxBytes) {
        known_.clear();
        bytes_ = 0;
        measurer_ = measurer;
    }
    // The NUL keeps font "a" with text "bc" apart from font "ab" with text "c".
    key_.assign(font);
    key_.push_back('\0');
    key_.append(text);
    if (auto known = known_.find(key_); known != known_.end()) {
        return known->second;
    }
    // measure must not call measured on this thread: key_ is still needed below.
    const HTMLMeasuredText measuredText = measure();
    bytes_ += key_.size() + sizeof(HTMLMeasuredText);
    known_.emplace(key_, measuredText);
    return measuredText;
}
