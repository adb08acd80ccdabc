#pragma once
// A run of a web page's text as a label over the page: what the page says, where it says it, for
// whatever reads the screen as text (the headless printout, a journey's expect and tap, tests),
// with the font and colour the page sets it in. It draws nothing itself (the page draws its
// text) and takes no touches: a tap on it reaches the page, which follows the run's link.
#include "platform/foundation/URL.hpp"
#include "platform/ui/controls/UILabel.hpp"

#include <optional>

class HTMLTextRun : public UILabel {
public:
    using UILabel::UILabel;

    // The address of the link the run is part of.
    const std::optional<URL>& link() const { return link_; }
    void setLink(std::optional<URL> link) { link_ = std::move(link); }

    // Whether the run is the placeholder of one of the page's fields (a tap on it focuses the
    // field, and what is typed then goes into it).
    bool isField() const { return field_; }
    void setField(bool field) { field_ = field; }

    void draw(const CGRect&) override {}

private:
    std::optional<URL> link_;
    bool field_ = false;
};
