#pragma once
// The base of the app's table section headers and footers: setupViews() runs once per view
// from its creation; viewHeight() is class-level (read with viewHeight<T>(), ClassLevel.hpp).
#include "platform/ui/lists/UITableViewHeaderFooterView.hpp"

#include <string>

class BaseHeaderFooterView : public UITableViewHeaderFooterView {
public:
    using UITableViewHeaderFooterView::UITableViewHeaderFooterView;

    // The reuse identifier of the view's own class.
    std::string viewID() const;

    // Class-level: answer from the class alone.
    virtual CGFloat viewHeight() const { return 44; }

protected:
    void initialize() override;
    // Builds the view's subviews, once. Overriders call the base first.
    virtual void setupViews() {}
};
