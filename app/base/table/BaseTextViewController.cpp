/*
 * Puts one styled text into the table header as a label and leaves measuring and installing to the
 * base class. The constructor only stores the text, because the header is built later, during
 * viewDidLoad.
 */
#include "app/base/table/BaseTextViewController.hpp"

#include "platform/ui/controllers/UINavigationItem.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

BaseTextViewController::BaseTextViewController(const std::string& title, const NSAttributedString& attr)
{
    navigationItem()->setTitle(title);
    attributeString_ = NSMutableAttributedString(attr);
}

void BaseTextViewController::setupTableHeaderViews()
{
    // Creates the new container that the label is added to.
    BaseTableViewController::setupTableHeaderViews();
    textL_ = make<UILabel>();
    textL_->setNumberOfLines(0);
    textL_->setAttributedText(attributeString_);
    textL_->sizeToFit();
    tableHeaderView->addSubview(textL_);
    // Pinning both top and bottom lets the label set the container's height: a 200-point text
    // gives 220.
    textL_->snp().makeConstraints([](ConstraintMaker& make) {
        make.top().equalToSuperview().offset(10);
        make.left().equalToSuperview().offset(15);
        make.right().equalToSuperview().offset(-15);
        make.bottom().equalToSuperview().offset(-10);
    });
}
