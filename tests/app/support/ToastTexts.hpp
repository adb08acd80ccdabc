#pragma once
// The texts of every toast recorded since the records were last cleared, oldest first
// (ToastCenter::shared().toasts()), for screen tests that read what a person was told.
#include <string>
#include <vector>

std::vector<std::string> toastTexts();
