/*
 * Prepares a root view and predictable text sizes before each test, and offers helpers to make
 * labels, attach views and count log lines.
 */
#pragma once
// The fixture of the view layout tests: fixed text metrics (16-point text is 8 points a
// character, lines of 20) and a 375 x 600 root outside any window.
#include "platform/foundation/SystemLog.hpp"
#include "platform/ui/testing/FixedTextMeasurer.hpp"
#include "platform/ui/layout/LayoutConstraint.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/UIView.hpp"
#include "tests/support/PlatformTest.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>

class ViewLayoutTest : public PlatformTest {
public:
    void SetUp() override
    {
        PlatformTest::SetUp();
        // Set before a test makes its first label, so that text is measured with the fixed metrics
        // from the start.
        TextMeasurer::setCurrent(std::make_shared<FixedTextMeasurer>());
        root = make<UIView>(CGRect{0, 0, 375, 600});
    }

    // The label belongs to no parent until it is passed to add.
    std::shared_ptr<UILabel> label(const std::string& text, int lines = 1)
    {
        auto view = make<UILabel>();
        view->setFont(UIFont::systemFont(16));
        view->setNumberOfLines(lines);
        view->setText(text);
        return view;
    }

    // Returns the view with its own type, so a label can be made, attached and kept in one
    // expression.
    template <class View>
    std::shared_ptr<View> add(std::shared_ptr<View> view, UIView* parent = nullptr)
    {
        (parent ? parent : root.get())->addSubview(view);
        return view;
    }

    // Counts lines, not occurrences: a line holding the part twice counts once, and an empty part
    // matches every line.
    static std::size_t linesContaining(const SystemLogCapture& log, const std::string& part)
    {
        auto lines = log.lines();
        return static_cast<std::size_t>(
            std::count_if(lines.begin(), lines.end(), [&](const std::string& line) { return line.find(part) != std::string::npos; }));
    }

    std::shared_ptr<UIView> root;
};
