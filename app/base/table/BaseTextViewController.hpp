#pragma once
// A page that shows one long styled text under a navigation title. The whole text lies in the
// table's header (inset 10 above and below, 15 at the sides), so it scrolls with the table; the
// page has no rows.
//
//     auto page = make<BaseTextViewController>(RS::about(), NSAttributedString(text, attrs));
//     navigationController()->pushViewController(page, true);
#include "app/base/table/BaseTableViewController.hpp"
#include "platform/ui/text/NSAttributedString.hpp"

#include <memory>
#include <optional>
#include <string>

class UILabel;

class BaseTextViewController : public BaseTableViewController {
public:
    BaseTextViewController(const std::string& title, const NSAttributedString& attr);

    // The label that shows the text; none until the header is built.
    const std::shared_ptr<UILabel>& textLabelView() const { return textL_; }

protected:
    void setupTableHeaderViews() override;

private:
    std::optional<NSMutableAttributedString> attributeString_;
    std::shared_ptr<UILabel> textL_;
};
