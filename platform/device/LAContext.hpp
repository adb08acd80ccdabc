#pragma once
// Biometric checks (the system's local authentication). Linux has no face or fingerprint
// reader here, so biometrics are unavailable unless a test makes them available: canEvaluate
// then answers false with LAError::biometryNotAvailable, and the app falls back to its e-mail
// code.
//
//     auto context = std::make_shared<LAContext>();          // a new context per check
//     std::optional<NSError> error;
//     if (context->canEvaluatePolicy(LAPolicy::deviceOwnerAuthenticationWithBiometrics, &error)) {
//         context->evaluatePolicy(LAPolicy::deviceOwnerAuthenticationWithBiometrics, reason,
//                                 [](bool success, const std::optional<NSError>& error) { ... });
//     }
//
// The reply of evaluatePolicy comes on DispatchQueue::global(), never on the main thread (tests
// make that queue manual and run it). Tests script what the person does at each prompt; the
// class keeps a log of what was asked. Everything set for testing is forgotten by
// resetProcessState().
#include "platform/foundation/NSError.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

enum class LAPolicy : std::int64_t {
    deviceOwnerAuthenticationWithBiometrics = 1,
    deviceOwnerAuthentication = 2,
};

// The platform's codes in the domain LAErrorDomain.
enum class LAError : std::int64_t {
    authenticationFailed = -1,
    userCancel = -2,
    userFallback = -3,
    systemCancel = -4,
    passcodeNotSet = -5,
    biometryNotAvailable = -6,
    biometryNotEnrolled = -7,
    biometryLockout = -8,
};

inline constexpr const char* LAErrorDomain = "com.apple.LocalAuthentication";

// The error of that code with the platform's sentence for it ("Canceled by user.").
NSError makeLAError(LAError code);

// What the device offers (set by tests; unavailable by default).
enum class LABiometryState { notAvailable, notEnrolled, available };

// What the person does at one prompt: passes, or ends it with an error (failed, cancelled,
// fallback button...). The error's text may be replaced to script the platform's wording.
struct LAEvaluationOutcome {
    bool success = true;
    std::optional<NSError> error;

    static LAEvaluationOutcome pass() { return {}; }
    static LAEvaluationOutcome failure(LAError code) { return {false, makeLAError(code)}; }
    static LAEvaluationOutcome failure(NSError error) { return {false, std::move(error)}; }
};

class LAContext {
public:
    using Reply = std::function<void(bool success, const std::optional<NSError>& error)>;

    // Whether the policy can be evaluated now. When it cannot, `error` (if given) receives why:
    // biometryNotAvailable or biometryNotEnrolled.
    bool canEvaluatePolicy(LAPolicy policy, std::optional<NSError>* error = nullptr) const;
    // Shows the prompt with the reason and replies once, on the global queue: the next scripted
    // outcome (a pass when none is scripted), or the reason it cannot run.
    void evaluatePolicy(LAPolicy policy, const std::string& localizedReason, Reply reply);

    // Each question asked of any context since the last reset, oldest first:
    // "canEvaluatePolicy 1 -> false", "evaluatePolicy 1 <reason>".
    static std::vector<std::string> callLog();
    // The reasons given to the prompts, oldest first.
    static std::vector<std::string> evaluatedReasons();

    // Test hooks.
    static void setBiometryStateForTesting(LABiometryState state);
    // Queues what the person does at the next prompt (first in, first out).
    static void scriptEvaluationForTesting(LAEvaluationOutcome outcome);
};
