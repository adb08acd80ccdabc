/*
 * These tests build small view trees in memory and check how the views, their layers and their
 * geometry stay consistent as the tree changes. Views come from make, and parents are linked
 * through addSubview. Most tests change one thing and read back frames, order or ownership, while
 * the Recorder classes log the calls a view receives, so creation and layout passes can be
 * compared as lists of strings. Ownership is checked by dropping the strong pointers and asking a
 * weak one whether the object is gone.
 */
#include "platform/ui/core/UIView.hpp"

#include <gtest/gtest.h>

namespace {

class Recorder : public UIView {
public:
    using UIView::UIView;
    std::vector<std::string> calls;
    void initialize() override
    {
        UIView::initialize();
        calls.push_back("initialize: layer " + std::string(layer() ? "made" : "missing"));
        // A virtual call made here reaches an override in a subclass. From a constructor it would
        // stop at this class and log "base setupViews" instead.
        setupViews();
    }
    virtual void setupViews() { calls.push_back("base setupViews"); }
    void layoutSubviews() override { calls.push_back("layoutSubviews"); }
};

class Subclass : public Recorder {
public:
    using Recorder::Recorder;
    void setupViews() override { calls.push_back("subclass setupViews"); }
};

TEST(ViewTreeTest, TwoPhaseCreationReachesTheSubclass)
{
    auto view = make<Subclass>(CGRect{1, 2, 30, 40});
    EXPECT_EQ(view->calls, (std::vector<std::string>{"initialize: layer made", "subclass setupViews"}));
    EXPECT_EQ(view->frame(), (CGRect{1, 2, 30, 40}));
    EXPECT_EQ(view->bounds(), (CGRect{0, 0, 30, 40}));
    // The centre is in the superview's coordinates: 1 + 30 / 2 = 16 and 2 + 40 / 2 = 22.
    EXPECT_EQ(view->center(), (CGPoint{16, 22}));
}

TEST(ViewTreeTest, SubviewsAndTheirLayersKeepOneOrder)
{
    auto root = make<UIView>();
    auto a = make<UIView>(), b = make<UIView>(), c = make<UIView>();
    root->addSubview(a);
    root->addSubview(c);
    root->insertSubview(b, c); // below c
    auto gradient = make<CALayer>();
    root->layer()->insertSublayer(gradient, 0); // behind every subview
    EXPECT_EQ(root->subviews(), (std::vector<std::shared_ptr<UIView>>{a, b, c}));
    // The extra layer shifts the subviews' layers up by one, so a subview's index is not its
    // layer's index. Only the relative order has to match.
    EXPECT_EQ(root->layer()->sublayers(),
              (std::vector<std::shared_ptr<CALayer>>{gradient, a->layer(), b->layer(), c->layer()}));

    root->bringSubviewToFront(a);
    EXPECT_EQ(root->subviews(), (std::vector<std::shared_ptr<UIView>>{b, c, a}));
    EXPECT_EQ(root->layer()->sublayers().back(), a->layer());

    auto other = make<UIView>();
    other->addSubview(b); // moving a view takes it from its old parent
    EXPECT_EQ(root->subviews().size(), 2u);
    EXPECT_EQ(b->superview(), other);
    EXPECT_EQ(b->layer()->superlayer(), other->layer());

    std::weak_ptr<UIView> watch = c;
    c->removeFromSuperview();
    EXPECT_EQ(c->superview(), nullptr);
    c.reset();
    EXPECT_TRUE(watch.expired()); // a superview is held weakly; nothing else held it

    // Root still holds a at this point, so accepting the call would close a cycle in the tree.
    a->addSubview(root); // an ancestor cannot become a subview
    EXPECT_TRUE(a->subviews().empty());
}

TEST(ViewTreeTest, GeometryFollowsTransformsAndConversions)
{
    auto root = make<UIView>(CGRect{0, 0, 375, 812});
    auto card = make<UIView>(CGRect{16, 100, 200, 100});
    auto inner = make<UIView>(CGRect{10, 20, 50, 50});
    root->addSubview(card);
    card->addSubview(inner);
    // With nullptr the point goes up to the top of the tree: 10 + 16 = 26 across and 20 + 100 =
    // 120 down.
    EXPECT_EQ(inner->convertPoint({0, 0}, nullptr), (CGPoint{26, 120}));
    EXPECT_EQ(root->convertRect({0, 0, 50, 50}, inner.get()), (CGRect{-26, -120, 50, 50}));
    EXPECT_EQ(card->convertPointFrom({26, 120}, nullptr), (CGPoint{10, 20}));

    card->setTransform(CGAffineTransform::translation(5, 0));
    // The frame includes the transform, 16 + 5 = 21, and points converted out of the card's
    // subviews move by the same 5.
    EXPECT_EQ(card->frame(), (CGRect{21, 100, 200, 100}));
    EXPECT_EQ(inner->convertPoint({0, 0}, root.get()), (CGPoint{31, 120}));

    card->setBounds({0, 30, 200, 100}); // scrolled content
    // A bounds origin of 30 draws the content 30 points higher, so 120 becomes 90 while the card
    // itself stays in place.
    EXPECT_EQ(inner->convertPoint({0, 0}, root.get()), (CGPoint{31, 90}));
}

TEST(ViewTreeTest, AutoresizingFollowsTheSuperviewsSize)
{
    auto root = make<UIView>(CGRect{0, 0, 100, 100});
    auto fill = make<UIView>(CGRect{10, 10, 80, 80});
    fill->autoresizingMask = UIViewAutoresizing::flexibleWidth | UIViewAutoresizing::flexibleHeight;
    auto fixed = make<UIView>(CGRect{0, 0, 10, 10});
    root->addSubview(fill);
    root->addSubview(fixed);
    root->setFrame({0, 0, 200, 150});
    // Root grows by 100 and 50. The margins of 10 stay and the flexible size takes it all: 80 +
    // 100 = 180 and 80 + 50 = 130.
    EXPECT_EQ(fill->frame(), (CGRect{10, 10, 180, 130}));
    EXPECT_EQ(fixed->frame(), (CGRect{0, 0, 10, 10}));
}

TEST(ViewTreeTest, LayoutPassRunsWhereNeededParentFirst)
{
    auto parent = make<Recorder>(CGRect{0, 0, 100, 100});
    auto child = make<Recorder>(CGRect{0, 0, 10, 10});
    parent->addSubview(child);
    // Clearing drops the creation calls from the logs, so the counts below come from layout passes
    // alone.
    parent->calls.clear();
    child->calls.clear();
    parent->layoutIfNeeded();
    EXPECT_EQ(parent->calls, std::vector<std::string>{"layoutSubviews"});
    EXPECT_EQ(child->calls, std::vector<std::string>{"layoutSubviews"});

    parent->layoutIfNeeded(); // nothing changed
    EXPECT_EQ(parent->calls.size(), 1u);
    child->setFrame({0, 0, 20, 20});
    parent->layoutIfNeeded();
    // Resizing the child calls for layout in the child only, yet a pass started at the parent must
    // still reach it.
    EXPECT_EQ(parent->calls.size(), 1u);
    EXPECT_EQ(child->calls.size(), 2u);
}

TEST(ViewTreeTest, AssociatedSlotsReplaceNeverStack)
{
    // The address is the key, not the value. Being static, it stays the same and unique for as
    // long as the slot may be used.
    static const char badgeKey = 0;
    auto view = make<UIView>();
    auto first = make<UIView>();
    std::weak_ptr<UIView> watch = first;
    view->setAssociatedObject(&badgeKey, first);
    first.reset();
    EXPECT_FALSE(watch.expired()); // the slot holds it strongly
    view->setAssociatedObject(&badgeKey, make<UIView>());
    EXPECT_TRUE(watch.expired());
    EXPECT_NE(view->associatedObject(&badgeKey), nullptr);
    view->setAssociatedObject(&badgeKey, nullptr);
    EXPECT_EQ(view->associatedObject(&badgeKey), nullptr);
}
} // namespace
