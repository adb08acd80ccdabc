#pragma once
// The page-load overlay (app/tools/PageLoadView.hpp) on a given view, else on the view of the
// screen on display; with neither, nothing happens.
#include "app/tools/Color.hpp"
#include "app/tools/PageLoadConfig.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class PageLoadView;
class UIView;

namespace Common {

// s_show on the target, with everything passed on unchanged.
void s_show(const std::shared_ptr<UIView>& in = nullptr, const PageLoadConfig& config = PageLoadConfig::loading(),
            const UIColor& backgroundColor = Color::background(),
            const std::function<void(PageLoadView&)>& configHandler = nullptr);

// With a result code other than 200 (its leading integer: "abc" reads 0), the network-error
// overlay; with no code, or 200, the overlay is removed.
void s_dismiss(const std::shared_ptr<UIView>& in = nullptr, const std::optional<std::string>& code = std::nullopt);

} // namespace Common
