#pragma once
// The app-version check: asks the server for the current and the minimum version and shows the
// update popup (forced below the minimum, optional below the current version). Nothing is
// remembered between checks. Main thread only.
#include "app/common/model/VersionModel.hpp"

#include <string>

class VersionUpdateManager {
public:
    static VersionUpdateManager& sharedManager();

    // From the screen on display (none: nothing, no request). With showNoneUpdateMessage the
    // screen's view shows the loading indicator during the request and an app that is up to
    // date gets the "Already latest version" toast. An answer that comes after the screen is
    // gone, or without a version record, does nothing more.
    void checkVerisonUpdate(bool showNoneUpdateMessage) const;
    // The decision for one answer, against the main bundle's short version ("0" without one).
    void showUpdateAlert(const VersionModel& model, bool showNoneUpdateMessage) const;
    // Whether `local` is older than `newVersion`: dotted components compared as integers
    // (leading blanks and sign skipped, digits up to the first other character, none: 0), a
    // missing component counting 0, so "1.2" equals "1.2.0" and "1.9" is older than "1.10".
    static bool compareVerison(const std::string& local, const std::string& newVersion);

private:
    // Shows the popup; a forced one cannot be closed.
    void showUpdateAlert_(const VersionModel& model, bool force) const;
};
