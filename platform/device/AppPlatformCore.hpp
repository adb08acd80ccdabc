#pragma once
// The core of the app-platform service (the push-messaging client belongs to it): configured
// once at launch from the configuration that ships with the app. A second configure is refused
// with one log line, as the service refuses it. Forgotten by resetProcessState().
class AppPlatformCore {
public:
    static void configure();
    static bool isConfigured();
    // Calls of configure() since the last reset, refused ones included.
    static int configureCalls();

    AppPlatformCore() = delete;
};
