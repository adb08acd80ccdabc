#pragma once
// A ready-made section header strip: as wide as the screen, the given height, in the light
// background colour, with one small title 15 points in and centred vertically. The title stays
// on one line at its full width, however long.
//
//     std::shared_ptr<UIView> viewForHeaderInSection(UITableView&, int section) override
//     {
//         return make<BaseSectionHeaderView>(titles_[section], 40);
//     }
//
// The bare creation (make<BaseSectionHeaderView>(frame)) has no title label.
#include "platform/ui/core/UIView.hpp"

#include <memory>
#include <optional>
#include <string>

class UILabel;

class BaseSectionHeaderView : public UIView {
public:
    explicit BaseSectionHeaderView(CGRect frame = {}) : UIView(frame) {}
    BaseSectionHeaderView(std::string title, CGFloat height);

    const std::shared_ptr<UILabel>& titleLabel() const { return titleLabel_; }

protected:
    void initialize() override;

private:
    void setupViews();

    std::optional<std::string> title_; // set by the working creation
    std::shared_ptr<UILabel> titleLabel_;
};
