#pragma once
// CommonViewDirection lives with the dashed-line view in app/base/view; this name stays for the
// code that includes it from here.
#include "app/base/view/CommonViewDirection.hpp"
