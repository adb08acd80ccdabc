#pragma once
// How a web view is set up at creation: its user-content controller (the script message
// handlers) and its media settings. Changing it after the web view is made has no effect but
// through the controller, which the web view shares.
#include "platform/foundation/Object.hpp"
#include "platform/web/WKUserContentController.hpp"

#include <memory>

class WKWebViewConfiguration : public NSObject {
public:
    WKWebViewConfiguration() = default;

    std::shared_ptr<WKUserContentController> userContentController = make<WKUserContentController>();
    bool allowsInlineMediaPlayback = false;
};
