#pragma once
// The form fields as a sign-in form shows them: an e-mail and a password field in four states;
// and the titled rows of the card forms.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class UIView;

// Name and builder of each form page; a builder returns the window that shows the form.
std::vector<std::pair<std::string, std::function<std::shared_ptr<UIView>()>>> formPages();
