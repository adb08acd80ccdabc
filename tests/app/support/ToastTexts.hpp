#pragma once
// The texts of every toast recorded since the records were last cleared, oldest first
// (ToastCenter::shared().toasts()), for screen tests that read what a person was told.
#include <string>
#include <vector>

std::vector<std::string> toastTexts();

// Lets the toasts showing now leave (the virtual clock moves on by a toast's time) and forgets
// every record, so that toastTexts() then holds only what comes next.
void forgetToasts();
