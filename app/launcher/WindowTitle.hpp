#pragma once
// The title of the desktop window vorlix opens: the main bundle's display name from its
// information dictionary ("Vorlix"), else "Vorlix". Not the name under the phone's icon (the
// localised display name), which the app's own texts keep.
#include <string>

std::string windowTitle();
