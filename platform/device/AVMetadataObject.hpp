#pragma once
// What a capture metadata output reports: AVMetadataObject, and its machine-readable code
// kind, whose string value is the code's text.
//
//     auto code = std::dynamic_pointer_cast<AVMetadataMachineReadableCodeObject>(objects.front());
//     if (code && code->stringValue()) { handle(*code->stringValue()); }
#include "platform/foundation/Object.hpp"

#include <optional>
#include <string>

// The kinds of code a metadata output can be asked for (AVMetadataObject.ObjectType).
enum class AVMetadataObjectType { qr, ean13, code128 };

class AVMetadataObject : public NSObject {
public:
    explicit AVMetadataObject(AVMetadataObjectType type) : type_(type) {}

    AVMetadataObjectType type() const { return type_; }

private:
    AVMetadataObjectType type_;
};

class AVMetadataMachineReadableCodeObject : public AVMetadataObject {
public:
    AVMetadataMachineReadableCodeObject(AVMetadataObjectType type, std::optional<std::string> stringValue)
        : AVMetadataObject(type), stringValue_(std::move(stringValue))
    {
    }

    // The code's text; none when the code holds bytes that are not text.
    const std::optional<std::string>& stringValue() const { return stringValue_; }

private:
    std::optional<std::string> stringValue_;
};
