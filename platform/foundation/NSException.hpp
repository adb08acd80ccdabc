#pragma once
// The platform's exception kind: raised by the few platform operations that the platform
// itself reports by exception (unarchiving bytes that are not an archive). It never crosses a
// layer of the app: callers catch it where the original catches it.
#include <stdexcept>
#include <string>

class NSException : public std::runtime_error {
public:
    NSException(std::string name, const std::string& reason)
        : std::runtime_error(reason), name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    std::string reason() const { return what(); }

private:
    std::string name_;
};

inline const char* const NSInvalidArgumentException = "NSInvalidArgumentException";
inline const char* const NSInvalidUnarchiveOperationException = "NSInvalidUnarchiveOperationException";
