#pragma once
// Choosing a region in the region picker as a person does: the first row of that dialling code.
#include <string>

class UINavigationController;

// Selects the first row showing `code` ("+86") in the region picker on top of `navigation`,
// once its list has loaded; false when the top is no picker or no row shows the code.
bool pickRegionInPicker(UINavigationController& navigation, const std::string& code);
