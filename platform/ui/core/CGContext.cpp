#include "platform/ui/core/CGContext.hpp"

CGContext::~CGContext() = default;

namespace {
// Drawing happens on the main thread, but bitmap contexts may be drawn on a worker (QR images):
// each thread keeps its own stack.
thread_local std::vector<CGContext*> contextStack;
} // namespace

CGContext* UIGraphicsGetCurrentContext()
{
    return contextStack.empty() ? nullptr : contextStack.back();
}

void UIGraphicsPushContext(CGContext* context)
{
    contextStack.push_back(context);
}

void UIGraphicsPopContext()
{
    if (!contextStack.empty()) {
        contextStack.pop_back();
    }
}
