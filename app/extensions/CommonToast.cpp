/*
 * Accepts a toast text and returns without using it.
 */
#include "app/extensions/CommonToast.hpp"

void Common::makeToastOnCurrentScreen(const std::string&)
{
}
