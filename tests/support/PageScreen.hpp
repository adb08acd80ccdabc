#pragma once
// A page view on a screen of 375 × 700 points whose pictures the caller answers (the image
// loader's test hooks, every picture anew), and the processor time of its page process: for
// tests and benchmarks of a page's visit as its pictures arrive.
//
//     PageScreen visit(kRealTimeBound);
//     ASSERT_TRUE(visit.show(html));
//     while (visit.answerOne(picture)) { ASSERT_TRUE(visit.settle()); }
//     visit.helperSeconds();
#include "platform/foundation/RunLoop.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/web/HTMLPageView.hpp"
#include "platform/web/PageProcess.hpp"
#include "platform/web/RemoteImageLoader.hpp"
#include "tests/support/PageHelpers.hpp"

#include <memory>
#include <string>

struct PageScreen {
    explicit PageScreen(double bound) : bound_(bound)
    {
        RemoteImageLoader::shared().interceptRequestsForTesting(true);
        RemoteImageLoader::shared().clearMemory();
        next_ = RemoteImageLoader::shared().requests().size();
        screen->addSubview(page);
        page->setFrame({0, 0, 375, 0});
    }

    // Sends the page to be laid out, as a person opens it, and waits for nothing.
    void open(const std::string& html)
    {
        page->setPage(html, URL::fromString("https://pages.example/a.html"));
        page->fit({375, 700});
    }
    // Sends the page and waits until it is laid out and settled, its pictures unanswered.
    bool show(const std::string& html)
    {
        open(html);
        return settle();
    }
    // Lays the screen out (which sends the pictures that arrived) until nothing is left to send
    // or answer.
    bool settle()
    {
        return RunLoop::main().runUntil(
            [&] {
                screen->layoutIfNeeded();
                return page->laidOut() && PageProcess::requestsInFlight() == 0;
            },
            bound_);
    }
    // Answers the next picture asked for and not yet answered with this image; false when none
    // is left.
    bool answerOne(const std::shared_ptr<UIImage>& image)
    {
        const auto& requests = RemoteImageLoader::shared().requests();
        while (next_ < requests.size()) {
            const auto url = requests[next_++].url;
            if (url && RemoteImageLoader::shared().deliver(*url, image) > 0) {
                ++answered;
                return true;
            }
        }
        return false;
    }
    // The processor time its page process has used, in seconds (0 without one).
    double helperSeconds() const { return page->process() ? processorSeconds(page->process()->pid()) : 0; }

    std::shared_ptr<UIView> screen = make<UIView>(CGRect{0, 0, 375, 700});
    std::shared_ptr<HTMLPageView> page = make<HTMLPageView>();
    std::size_t answered = 0; // pictures answered

private:
    double bound_;
    std::size_t next_ = 0; // the first request not yet answered
};
