/*
 * Settles whether a TLS connection goes on after a server-trust challenge. A challenge made by
 * serverTrust carries the chain, and serverTrustAccepted weighs the delegate's answer against it.
 * Copying, setting and evaluating exceptions all compare the same derived text, so they agree on
 * what matches.
 */
#include "platform/web/URLAuthenticationChallenge.hpp"

namespace {

Data exceptionsFor(const SecTrust& trust)
{
    // Host "h" with fingerprint "f1" gives "exceptions:h:f1".
    return dataFromString("exceptions:" + trust.host() + ":" + trust.fingerprint());
}

} // namespace

bool SecTrust::evaluatesAsValid() const
{
    return chainIsValid_ || (exceptions_ && *exceptions_ == exceptionsFor(*this));
}

std::optional<Data> SecTrustCopyExceptions(const SecTrustRef& trust)
{
    if (!trust) {
        return std::nullopt;
    }
    return exceptionsFor(*trust);
}

bool SecTrustSetExceptions(const SecTrustRef& trust, const std::optional<Data>& exceptions)
{
    if (!trust) {
        return false;
    }
    // Stored whether or not they match, replacing earlier ones; evaluatesAsValid compares again,
    // so a mismatch leaves the chain's own verdict.
    trust->exceptions_ = exceptions;
    return exceptions && *exceptions == exceptionsFor(*trust);
}

URLAuthenticationChallenge URLAuthenticationChallenge::serverTrust(SecTrustRef trust, int port)
{
    URLAuthenticationChallenge challenge;
    // The host must be read before `trust` is moved from below.
    challenge.protectionSpace.host = trust ? trust->host() : std::string();
    challenge.protectionSpace.port = port;
    challenge.protectionSpace.authenticationMethod = "NSURLAuthenticationMethodServerTrust";
    challenge.protectionSpace.serverTrust = std::move(trust);
    return challenge;
}

bool serverTrustAccepted(const URLAuthenticationChallenge& challenge, URLSessionAuthChallengeDisposition disposition,
                         const std::optional<URLCredential>& credential)
{
    const auto& trust = challenge.protectionSpace.serverTrust;
    if (!trust) {
        return false;
    }
    switch (disposition) {
    case URLSessionAuthChallengeDisposition::useCredential:
        // Compares pointers: a credential around another SecTrust object is refused, even with
        // equal host and fingerprint.
        return credential && credential->trust == trust;
    case URLSessionAuthChallengeDisposition::performDefaultHandling:
        return trust->evaluatesAsValid();
    case URLSessionAuthChallengeDisposition::cancelAuthenticationChallenge:
    case URLSessionAuthChallengeDisposition::rejectProtectionSpace:
        return false;
    }
    return false;
}
