// The view queries of screen tests: class, text and visibility, in depth-first subview order.
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "tests/support/PlatformTest.hpp"
#include "tests/support/ui/ViewQueries.hpp"

#include <gtest/gtest.h>

namespace {

std::shared_ptr<UILabel> label(const std::string& text, UIView& parent)
{
    auto label = make<UILabel>();
    label->setText(text);
    parent.addSubview(label);
    return label;
}

std::shared_ptr<UIButton> button(const std::string& title, UIView& parent)
{
    auto button = make<UIButton>();
    button->setTitle(title, UIControlState::normal);
    parent.addSubview(button);
    return button;
}

// root: "Title"; a hidden box with "Hidden"; a transparent box with a "Ghost" button; a card
// with "Amount" and a "Pay" button; a second "Amount".
class ViewQueriesTest : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        root = make<UIView>();
        card = make<UIView>();
        label("Title", *root);
        auto hidden = make<UIView>();
        hidden->setHidden(true);
        root->addSubview(hidden);
        label("Hidden", *hidden);
        auto faded = make<UIView>();
        faded->setAlpha(0);
        root->addSubview(faded);
        button("Ghost", *faded);
        root->addSubview(card);
        amount = label("Amount", *card);
        pay = button("Pay", *card);
        label("Amount", *root);
    }

    std::shared_ptr<UIView> root;
    std::shared_ptr<UIView> card;
    std::shared_ptr<UILabel> amount;
    std::shared_ptr<UIButton> pay;
};

TEST_F(ViewQueriesTest, FindsTheFirstVisibleMatchDepthFirst)
{
    EXPECT_EQ(findLabel(root, "Amount"), amount); // the card's, before the later sibling
    EXPECT_EQ(findButton(root, "Pay"), pay);
    EXPECT_EQ(find<UIButton>(root), pay);
    EXPECT_EQ(find<UIView>(root), root); // the walk starts at the root
    EXPECT_EQ(find<UIView>(root, [&](const UIView& view) { return &view == card.get(); }), card);

    EXPECT_EQ(findLabel(root, "Hidden"), nullptr); // under a hidden view
    EXPECT_EQ(findButton(root, "Ghost"), nullptr); // under a transparent one
    EXPECT_EQ(findLabel(root, "Amoun"), nullptr);  // whole texts only
    root->setHidden(true);
    EXPECT_EQ(find<UIView>(root), nullptr);
}

TEST_F(ViewQueriesTest, FindAllListsWhatAPersonSeesInOrder)
{
    std::vector<std::string> texts;
    for (const auto& label : findAll<UILabel>(root)) {
        texts.push_back(label->text().value_or("-"));
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"Title", "Amount", "Pay", "Amount"})); // "Pay": the button's label
    EXPECT_EQ(findAll<UIButton>(card, [](const UIButton& b) { return b.isEnabled(); }).size(), 1u);
}

} // namespace
