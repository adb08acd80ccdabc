#pragma once
// UIView.showToast: a short text as a toast in the centre of a view.
#include <memory>
#include <optional>
#include <string>

class UIView;

// Shows the text with the toast's default duration and style; an absent or empty text shows
// nothing (a text of blanks is shown).
void showToast(const std::shared_ptr<UIView>& view, const std::optional<std::string>& text);
