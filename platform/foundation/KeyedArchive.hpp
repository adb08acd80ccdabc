#pragma once
// The keyed archiver and unarchiver: property-list values to bytes and back, in an archive
// format of our own (a magic header, then tagged values). Unarchiving bytes that are not a
// whole archive raises NSException, as the platform does.
#include "platform/foundation/Data.hpp"
#include "platform/foundation/PlistValue.hpp"

namespace NSKeyedArchiver {
Data archivedData(const PlistValue& rootObject);
}

namespace NSKeyedUnarchiver {
// Throws NSException (NSInvalidArgumentException) when `data` is not a whole archive.
PlistValue unarchiveObject(const Data& data);
}
