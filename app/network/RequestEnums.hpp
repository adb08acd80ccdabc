#pragma once
// The two enumerations whose raw texts some endpoints send: the channel of a verification code
// and the purpose of an uploaded image.
#include "platform/foundation/RawEnum.hpp"

#include <string_view>

enum class SendCodeType { phone, email };

template <>
struct RawValues<SendCodeType> {
    static constexpr std::pair<SendCodeType, std::string_view> table[] = {
        {SendCodeType::phone, "PHONE"},
        {SendCodeType::email, "EMAIL"},
    };
};

enum class CommonImageUploadType { profile, avatar, moments, identifier, feedback };

template <>
struct RawValues<CommonImageUploadType> {
    using T = CommonImageUploadType;
    static constexpr std::pair<T, std::string_view> table[] = {
        {T::profile, "PROFILE_PHOTO"},
        {T::avatar, "AVATAR"},
        {T::moments, "MOMENTS"},
        {T::identifier, "USER_IDENTITY"},
        {T::feedback, "FEED_BACK"},
    };
};
