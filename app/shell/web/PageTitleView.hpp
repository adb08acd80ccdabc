#pragma once
// The browser bar's title for a page that is not the app's own: the page's title over whose page
// it is, its host (and a written port), one line each. The host line always shows the host's
// end, however narrow the bar leaves it: shownHost (HostShown.hpp) cuts it to the line's width
// in its font, again whenever that width changes, so the text on screen is the text shown. A
// registrable domain wider than the line by itself is drawn smaller (down to half its size),
// and past that loses its start, never its end.
//
//     navigationItem()->setTitleView(make<PageTitleView>(title, *address.host(), address.port()));
#include "app/base/view/TitleValueLabelView.hpp"

#include <optional>
#include <string>

class PageTitleView : public TitleValueLabelView {
public:
    PageTitleView(std::string title, std::string host, std::optional<int> port);

    // The host and port the view shows (its line may show them cut).
    const std::string& host() const { return host_; }
    std::optional<int> port() const { return port_; }

    void layoutSubviews() override;

protected:
    void initialize() override;

private:
    std::string host_;
    std::optional<int> port_;
};
