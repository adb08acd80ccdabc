#pragma once
// Real pages in the app's screen tests: while a RealPages lives, every web view made runs on
// WebKit (the running app's engine) instead of the program's (the scripted engine), and loads
// what it is asked for over loopback from the server peer. A test makes one in its body or its
// fixture:
//
//     RealPages real;
//     auto browser = make<WebViewController>(*URL::fromString(server.baseURL() + "/about"), "");
//     ...
//     EXPECT_THAT(pageTexts(*browser->webview()), Contains("About Us"));
#include "platform/web/WKWebView.hpp"

#include <string>
#include <vector>

class RealPages {
public:
    RealPages();
    ~RealPages();
    RealPages(const RealPages&) = delete;
    RealPages& operator=(const RealPages&) = delete;

private:
    WKWebView::EngineMaker before_; // the program's engine maker, back when this goes
};

// The texts WebKit shows of the web view's page, run by run in reading order (the labels laid
// over its picture); none before its first picture.
std::vector<std::string> pageTexts(const WKWebView& webView);
