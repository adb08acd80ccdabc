/*
 * Tests a password against one pattern, built on the first call and kept for later ones.
 */
#include "protocol/PasswordRule.hpp"

#include "platform/foundation/RegularExpression.hpp"

bool followsPasswordRule(std::string_view password)
{
    static const auto pattern = NSRegularExpression::make(R"re([\dA-Za-z~!/@#$%^&*()\-_=+|\[{}\];:'",<.>?]{8,24}$)re",
                                                          NSRegularExpression::Options{.caseInsensitive = true});
    // Without a usable pattern every password is refused.
    return pattern && pattern->matchesWhole(password);
}
