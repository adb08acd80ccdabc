#pragma once
// The scripted engine (ScriptedWebEngine.hpp) with a page view, as an engine that draws has one:
// a RecordingPageView, made once.
#include "platform/web/ScriptedWebEngine.hpp"
#include "tests/support/web/RecordingPageView.hpp"

#include <memory>

class DrawingScriptedEngine : public ScriptedWebEngine {
public:
    std::shared_ptr<RecordingPageView> view = make<RecordingPageView>();
    int pageViewsMade = 0;

    std::shared_ptr<WebPageView> makePageView() override
    {
        ++pageViewsMade;
        return view;
    }
};
