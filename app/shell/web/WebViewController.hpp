#pragma once
// The in-app browser screen for one web address, shown by a push. The navigation title is the
// given one, or, when that is empty, the page's own title once loaded. (Its place and what the
// helper layer hands it so far: the web-pages feature builds the page, its loading and its
// script bridge.)
#include "platform/foundation/URL.hpp"
#include "platform/ui/controllers/UIViewController.hpp"

#include <string>

class WebViewController : public UIViewController {
public:
    WebViewController(URL url, std::string title) : url_(std::move(url)), title_(std::move(title)) {}

    const URL& url() const { return url_; }

protected:
    void initialize() override;

private:
    URL url_;
    std::string title_;
};
