#pragma once
// Authentication challenges as a web view hands them to its navigation delegate, reduced to
// what this system meets: the server-trust challenge of a TLS connection (is this server's
// certificate chain to be trusted?) and challenges that carry no trust at all.
//
// SecTrust stands for the chain a server presented. It evaluates as valid when the chain is
// valid for its host, or when exceptions copied from this same chain (SecTrustCopyExceptions)
// have been set back on it (SecTrustSetExceptions): the platform's way of accepting one
// particular invalid certificate.
#include "platform/foundation/Data.hpp"

#include <memory>
#include <optional>
#include <string>

class SecTrust {
public:
    // `fingerprint` identifies the presented chain; `chainIsValid` is the verdict of the
    // ordinary evaluation (trusted root, right host, in date).
    SecTrust(std::string host, std::string fingerprint, bool chainIsValid)
        : host_(std::move(host)), fingerprint_(std::move(fingerprint)), chainIsValid_(chainIsValid)
    {
    }

    const std::string& host() const { return host_; }
    const std::string& fingerprint() const { return fingerprint_; }
    bool evaluatesAsValid() const;

private:
    friend std::optional<Data> SecTrustCopyExceptions(const std::shared_ptr<SecTrust>& trust);
    friend bool SecTrustSetExceptions(const std::shared_ptr<SecTrust>& trust, const std::optional<Data>& exceptions);

    std::string host_;
    std::string fingerprint_;
    bool chainIsValid_;
    std::optional<Data> exceptions_;
};

using SecTrustRef = std::shared_ptr<SecTrust>;

// The exceptions that would make this chain evaluate as valid; nothing for no trust.
std::optional<Data> SecTrustCopyExceptions(const SecTrustRef& trust);
// Sets them; true when they match the chain (then it evaluates as valid). Nothing clears them.
bool SecTrustSetExceptions(const SecTrustRef& trust, const std::optional<Data>& exceptions);

struct URLProtectionSpace {
    std::string host;
    int port = 443;
    // "NSURLAuthenticationMethodServerTrust" for a server-trust challenge.
    std::string authenticationMethod;
    SecTrustRef serverTrust; // only for a server-trust challenge
};

struct URLAuthenticationChallenge {
    URLProtectionSpace protectionSpace;

    // A server-trust challenge for `trust` (host and port of the connection).
    static URLAuthenticationChallenge serverTrust(SecTrustRef trust, int port = 443);
};

struct URLCredential {
    SecTrustRef trust; // URLCredential(trust:)
};

enum class URLSessionAuthChallengeDisposition {
    useCredential,
    performDefaultHandling,
    cancelAuthenticationChallenge,
    rejectProtectionSpace,
};

// Whether the connection goes on after this answer to a server-trust challenge: a credential
// made from the challenge's own trust accepts the server whatever its certificate; default
// handling accepts it only when the trust evaluates as valid; anything else refuses it.
bool serverTrustAccepted(const URLAuthenticationChallenge& challenge, URLSessionAuthChallengeDisposition disposition,
                         const std::optional<URLCredential>& credential);
