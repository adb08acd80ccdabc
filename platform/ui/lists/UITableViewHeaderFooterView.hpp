#pragma once
// A section header or footer that a table can reuse: registered by class like cells
// (UITableView::registerHeaderFooterClass) and handed out by dequeueReusableHeaderFooterView.
// Content goes into contentView(); textLabel() is made at first use. The default constructor
// takes the identifier the table registered the class under; reuse resets nothing.
//
// A table also makes one of these itself for a section that has a title and no view of its
// own: its textLabel() shows the title (13-point semibold, grey) 16 points from the left, on a
// light grey background.
#include "platform/ui/core/UIView.hpp"

#include <memory>
#include <string>

class UILabel;

class UITableViewHeaderFooterView : public UIView {
public:
    UITableViewHeaderFooterView();
    explicit UITableViewHeaderFooterView(std::string reuseIdentifier) : reuseIdentifier_(std::move(reuseIdentifier)) {}

    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    const std::shared_ptr<UIView>& contentView() const { return contentView_; }
    std::shared_ptr<UILabel> textLabel();

    // Called when the table hands the view out again; nothing by default.
    virtual void prepareForReuse();

    void layoutSubviews() override;

protected:
    void initialize() override;

private:
    std::string reuseIdentifier_;
    std::shared_ptr<UIView> contentView_;
    std::shared_ptr<UILabel> textLabel_;
};
