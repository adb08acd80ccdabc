#pragma once
// A run of a web page's text as a label over the page: what the page says, where it says it, for
// whatever reads the screen as text (the headless printout, a journey's expect and tap, tests),
// with the font and colour the page sets it in. It draws nothing itself (the page draws its
// text) and takes no touches: a tap on it reaches the page, which follows the run's link.
#include "platform/foundation/URL.hpp"
#include "platform/ui/controls/UILabel.hpp"

#include <optional>
#include <string>

class HTMLTextRun : public UILabel {
public:
    using UILabel::UILabel;

    // The address of the link the run is part of.
    const std::optional<URL>& link() const { return link_; }
    void setLink(std::optional<URL> link) { link_ = std::move(link); }

    // Whether the run is one of the page's fields (a tap on it focuses the field, and what is
    // typed then goes into it): its text is what the field shows, its typed value (dots for a
    // password) or else its placeholder, by which it is found.
    bool isField() const { return placeholder_.has_value(); }
    const std::string& placeholder() const { return *placeholder_; }
    void setField(std::optional<std::string> placeholder) { placeholder_ = std::move(placeholder); }

    void draw(const CGRect&) override {}

private:
    std::optional<URL> link_;
    std::optional<std::string> placeholder_;
};
