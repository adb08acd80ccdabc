#pragma once
// A page view (WebPageView.hpp) of a document of a given size, drawing nothing, recording what
// the web view and the app ask of it: the areas shown, the notice given.
#include "platform/web/WebPageView.hpp"

#include <algorithm>
#include <string>
#include <vector>

class RecordingPageView : public WebPageView {
public:
    CGSize document{375, 3000};
    std::vector<CGRect> shown;
    std::string notice;

    CGSize contentSize(CGSize viewport) const override
    {
        return {std::max(viewport.width, document.width), std::max(viewport.height, document.height)};
    }
    void showArea(const CGRect& visible) override { shown.push_back(visible); }
    void setUnavailableNotice(const std::string& text) override { notice = text; }
};
