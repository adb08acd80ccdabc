#include "tests/app/support/ToastTexts.hpp"

#include "platform/ui/controllers/ToastCenter.hpp"

std::vector<std::string> toastTexts()
{
    std::vector<std::string> texts;
    for (const auto& toast : ToastCenter::shared().toasts()) {
        texts.push_back(toast.text);
    }
    return texts;
}
