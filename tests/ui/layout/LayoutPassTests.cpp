// The layout pass: content sizes and their priorities, multi-line labels, views placed by frame
// next to constrained ones, layoutSubviews order, removal from the superview, contradictions.
#include "platform/foundation/RunLoop.hpp"
#include "platform/ui/core/UIViewAnimation.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "tests/ui/layout/ViewLayoutTest.hpp"

#include <vector>

namespace {

using LayoutPassTest = ViewLayoutTest;

// Two labels in a row between 16-point margins, 8 apart: the space left over (or missing) goes
// to one of them.
struct Row {
    std::shared_ptr<UILabel> first, second;
};

Row makeRow(ViewLayoutTest& test, UIView& parent, const std::string& a, const std::string& b, bool firstMadeFirst)
{
    Row row{test.label(a), test.label(b)};
    parent.addSubview(row.first);
    parent.addSubview(row.second);
    auto makeFirst = [&] {
        row.first->snp().makeConstraints([&](ConstraintMaker& make) {
            make.left().equalToSuperview().offset(16);
            make.top().equalToSuperview();
        });
    };
    auto makeSecond = [&] {
        row.second->snp().makeConstraints([&](ConstraintMaker& make) {
            make.left().equalTo(row.first->snp().right()).offset(8);
            make.right().equalToSuperview().inset(16);
            make.top().equalToSuperview();
        });
    };
    if (firstMadeFirst) {
        makeFirst();
        makeSecond();
    } else {
        makeSecond();
        makeFirst();
    }
    return row;
}

TEST_F(LayoutPassTest, ContentHuggingDecidesWhichLabelStretches)
{
    // 375 - 16 - 8 - 16 = 335 for "abcde" (40) and "fgh" (24).
    struct Case {
        const char* name;
        float firstHugging, secondHugging;
        bool firstMadeFirst;
        double firstWidth, secondWidth;
    } cases[] = {
        {"the first hugs harder", 251, 250, false, 40, 295},
        {"the second hugs harder", 250, 251, true, 311, 24},
        {"a tie: the view constrained first keeps its size", 250, 250, true, 40, 295},
        {"a tie, the other way round", 250, 250, false, 311, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto parent = add(make<UIView>(CGRect{0, 0, 375, 40}));
        Row row = makeRow(*this, *parent, "abcde", "fgh", c.firstMadeFirst);
        row.first->setContentHuggingPriority(c.firstHugging, UILayoutConstraintAxis::horizontal);
        row.second->setContentHuggingPriority(c.secondHugging, UILayoutConstraintAxis::horizontal);
        root->layoutIfNeeded();
        EXPECT_EQ(row.first->frame(), (CGRect{16, 0, c.firstWidth, 20}));
        EXPECT_EQ(row.second->frame(), (CGRect{16 + c.firstWidth + 8, 0, c.secondWidth, 20}));
        parent->removeFromSuperview();
    }
}

TEST_F(LayoutPassTest, CompressionResistanceDecidesWhichLabelShrinks)
{
    // 140 - 40 = 100 for two labels of 80: one gives up 60.
    auto parent = add(make<UIView>(CGRect{0, 0, 140, 40}));
    Row row = makeRow(*this, *parent, "abcdefghij", "klmnopqrst", true);
    row.first->setContentCompressionResistancePriority(751, UILayoutConstraintAxis::horizontal);
    root->layoutIfNeeded();
    EXPECT_EQ(row.first->frame().width(), 80);
    EXPECT_EQ(row.second->frame().width(), 20);

    row.second->setContentCompressionResistancePriority(752, UILayoutConstraintAxis::horizontal);
    root->layoutIfNeeded();
    EXPECT_EQ(row.first->frame().width(), 20);
    EXPECT_EQ(row.second->frame().width(), 80);

    // A new text is a new content size: the next pass places both anew (8 + 80 leave 12, which
    // go to the second: the first was constrained first and hugs).
    row.first->setText("a");
    root->layoutIfNeeded();
    EXPECT_EQ(row.first->frame().width(), 8);
    EXPECT_EQ(row.second->frame(), (CGRect{32, 0, 92, 20}));
}

TEST_F(LayoutPassTest, AMultiLineLabelTakesItsWidthBeforeItsHeight)
{
    // At 68 wide only one 4-letter word fits a line: 4 lines of 20 (2 when limited to 2).
    for (int lines : {0, 2}) {
        SCOPED_TRACE(lines);
        auto parent = add(make<UIView>(CGRect{0, 0, 100, 300}));
        auto text = add(label("aaaa bbbb cccc dddd", lines), parent.get());
        auto below = add(make<UIView>(), parent.get());
        text->snp().makeConstraints([&](ConstraintMaker& make) {
            make.left().right().equalToSuperview().inset(16);
            make.top().equalToSuperview().offset(10);
        });
        below->snp().makeConstraints([&](ConstraintMaker& make) {
            make.top().equalTo(text->snp().bottom()).offset(8);
            make.left().right().equalTo(text);
            make.height().equalTo(1);
        });
        root->layoutIfNeeded();
        double height = lines == 0 ? 80 : 40;
        EXPECT_EQ(text->frame(), (CGRect{16, 10, 68, height}));
        EXPECT_EQ(below->frame(), (CGRect{16, 18 + height, 68, 1}));
        parent->removeFromSuperview();
    }
}

TEST_F(LayoutPassTest, ViewsPlacedByFrameStayAndBindConstrainedViews)
{
    auto fixed = add(make<UIView>(CGRect{20, 30, 100, 50}));
    auto follower = add(make<UIView>());
    follower->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(fixed->snp().right()).offset(10);
        make.top().equalTo(fixed);
        make.size().equalTo(CGSize{40, 40});
    });
    root->layoutIfNeeded();
    EXPECT_EQ(fixed->frame(), (CGRect{20, 30, 100, 50}));
    EXPECT_EQ(follower->frame(), (CGRect{130, 30, 40, 40}));

    fixed->setFrame({50, 60, 100, 50});
    root->layoutIfNeeded();
    EXPECT_EQ(follower->frame(), (CGRect{160, 60, 40, 40}));

    // A constrained container resizes its autoresizing child; a constrained sibling tied to that
    // child follows it in the same pass.
    auto container = add(make<UIView>(CGRect{0, 0, 100, 100}));
    auto stretchy = add(make<UIView>(CGRect{10, 10, 80, 80}), container.get());
    stretchy->autoresizingMask = UIViewAutoresizing::flexibleWidth | UIViewAutoresizing::flexibleHeight;
    auto tail = add(make<UIView>(), container.get());
    container->snp().makeConstraints([&](ConstraintMaker& make) { make.edges().equalToSuperview().inset(100); });
    tail->snp().makeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(stretchy->snp().bottom()).offset(5);
        make.left().right().equalTo(stretchy);
        make.height().equalTo(2);
    });
    root->layoutIfNeeded();
    EXPECT_EQ(container->frame(), (CGRect{100, 100, 175, 400}));
    EXPECT_EQ(stretchy->frame(), (CGRect{10, 10, 155, 380}));
    EXPECT_EQ(tail->frame(), (CGRect{10, 395, 155, 2}));
}

// Records each layoutSubviews with the frame the view has then; an override calls the base
// first, then adjusts.
class RecordingView : public UIView {
public:
    using UIView::UIView;
    std::vector<std::string>* journal = nullptr;
    std::string name;
    std::function<void(RecordingView&)> adjust;
    CGRect frameSeen;

    void layoutSubviews() override
    {
        UIView::layoutSubviews();
        frameSeen = frame();
        journal->push_back(name);
        if (adjust) {
            adjust(*this);
        }
    }
};

TEST_F(LayoutPassTest, LayoutSubviewsRunsParentFirstWithFinalFrames)
{
    std::vector<std::string> journal;
    auto recording = [&](const std::string& name) {
        auto view = make<RecordingView>();
        view->journal = &journal;
        view->name = name;
        return view;
    };
    auto outer = add(recording("outer"));
    auto inner = add(recording("inner"), outer.get());
    outer->snp().makeConstraints([&](ConstraintMaker& make) { make.edges().equalToSuperview().inset(20); });
    inner->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().top().equalToSuperview().offset(10);
        make.size().equalTo(CGSize{100, 50});
    });
    // The outer view moves its constrained child after the base placed it.
    outer->adjust = [&](RecordingView&) { inner->setFrame(inner->frame().offsetBy(5, 0)); };
    root->layoutIfNeeded();
    EXPECT_EQ(journal, (std::vector<std::string>{"outer", "inner"}));
    EXPECT_EQ(outer->frameSeen, (CGRect{20, 20, 335, 560}));
    EXPECT_EQ(inner->frameSeen, (CGRect{15, 10, 100, 50}));

    // Nothing changed: no layoutSubviews. The outer view's size changes: both run again.
    root->layoutIfNeeded();
    EXPECT_EQ(journal.size(), 2u);
    root->setFrame({0, 0, 300, 600});
    root->layoutIfNeeded();
    EXPECT_EQ(journal, (std::vector<std::string>{"outer", "inner", "outer", "inner"}));
    EXPECT_EQ(outer->frameSeen, (CGRect{20, 20, 260, 560}));
}

TEST_F(LayoutPassTest, InAWindowThePassComesOnceAtTheEndOfTheTurn)
{
    std::vector<std::string> journal;
    auto window = make<UIWindow>(); // 375 x 812
    auto host = make<RecordingView>(window->bounds());
    host->journal = &journal;
    host->name = "host";
    window->addSubview(host);
    RunLoop::main().runUntilIdle();
    journal.clear();

    auto bar = add(make<UIView>(), host.get());
    std::shared_ptr<LayoutConstraint> height;
    bar->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().right().top().equalToSuperview();
        height = make.height().equalTo(44).constraint();
    });
    height->setConstant(60);
    EXPECT_EQ(bar->frame(), CGRect{}); // not before the turn ends
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(bar->frame(), (CGRect{0, 0, 375, 60}));
    EXPECT_EQ(journal, (std::vector<std::string>{"host"})); // one pass for every change of the turn

    // Outside any window nothing comes by itself.
    auto loose = add(make<UIView>());
    loose->snp().makeConstraints([&](ConstraintMaker& make) { make.edges().equalToSuperview(); });
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(loose->frame(), CGRect{});
    root->layoutIfNeeded();
    EXPECT_EQ(loose->frame(), (CGRect{0, 0, 375, 600}));
}

TEST_F(LayoutPassTest, APassInsideAnAnimationAnimatesTheNewFrames)
{
    auto box = add(make<UIView>());
    std::shared_ptr<LayoutConstraint> height;
    box->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().top().width().equalToSuperview();
        height = make.height().equalTo(44).constraint();
    });
    root->layoutIfNeeded();
    ASSERT_TRUE(view_animation::recordsFor(*box).empty());

    height->setConstant(80);
    UIView::animate(0.25, [&] { root->layoutIfNeeded(); });
    EXPECT_EQ(box->frame(), (CGRect{0, 0, 375, 80})); // the model value is final at once
    auto records = view_animation::recordsFor(*box);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].duration, 0.25);
}

TEST_F(LayoutPassTest, ConstraintChangesMadeByLayoutSubviewsAreSolvedInTheSamePass)
{
    auto host = add(make<RecordingView>());
    std::vector<std::string> journal;
    host->journal = &journal;
    auto square = add(make<UIView>(), host.get());
    std::shared_ptr<LayoutConstraint> height;
    host->snp().makeConstraints([&](ConstraintMaker& make) { make.edges().equalToSuperview(); });
    square->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().right().top().equalToSuperview();
        height = make.height().equalTo(10).constraint();
    });
    // Keeps the square square: its height follows its width.
    host->adjust = [&](RecordingView& self) { height->setConstant(self.bounds().width()); };
    root->layoutIfNeeded();
    EXPECT_EQ(square->frame(), (CGRect{0, 0, 375, 375}));
    EXPECT_FALSE(root->needsLayout());
}

TEST_F(LayoutPassTest, LeavingTheSuperviewDropsConstraintsToTheOutside)
{
    auto anchor = add(make<UIView>(CGRect{0, 0, 375, 50}));
    auto card = add(make<UIView>());
    auto title = add(make<UIView>(), card.get());
    auto note = add(make<UIView>(), card.get());
    card->snp().makeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(anchor->snp().bottom());
        make.left().right().equalToSuperview();
        make.height().equalTo(100);
    });
    title->snp().makeConstraints([&](ConstraintMaker& make) { make.edges().equalToSuperview().inset(10); });
    note->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(anchor); // ties a view inside the card to one outside it
        make.top().width().height().equalTo(title);
    });
    root->layoutIfNeeded();
    ASSERT_EQ(card->frame(), (CGRect{0, 50, 375, 100}));
    ASSERT_EQ(note->frame(), (CGRect{0, 10, 355, 80}));
    auto toOutside = note->snp().constraints().front();

    card->removeFromSuperview();
    EXPECT_TRUE(card->snp().constraints().size() == 1u); // the height: a constant
    EXPECT_EQ(title->snp().constraints().size(), 4u);    // inside the card
    EXPECT_EQ(note->snp().constraints().size(), 3u);
    EXPECT_FALSE(toOutside->isActive());
    EXPECT_TRUE(anchor->constraintsAffectingLayout().empty());

    // Back in, it needs new ties to the outside.
    root->addSubview(card);
    card->snp().makeConstraints([&](ConstraintMaker& make) { make.left().right().bottom().equalToSuperview(); });
    root->layoutIfNeeded();
    EXPECT_EQ(card->frame(), (CGRect{0, 500, 375, 100}));
}

TEST_F(LayoutPassTest, ContradictionsDropTheLatestConstraintOnceWithALog)
{
    auto a = add(make<UIView>());
    auto b = add(make<UIView>(CGRect{40, 0, 10, 10}));
    a->tag = 1;
    b->tag = 2;
    SystemLogCapture log;
    a->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(b);
        make.top().equalToSuperview();
        make.width().equalTo(100);
        make.width().equalTo(200); // contradicts the line above: dropped
        make.height().equalTo(20);
    });
    // A view placed by frame never moves: a constraint on it that disagrees goes.
    auto onFixed = make<LayoutConstraint>(b, LayoutAttribute::width, LayoutRelation::equal, nullptr,
                                          LayoutAttribute::notAnAttribute, 99);
    onFixed->setActive(true);
    root->layoutIfNeeded();
    EXPECT_EQ(a->frame(), (CGRect{40, 0, 100, 20}));
    EXPECT_EQ(b->frame(), (CGRect{40, 0, 10, 10}));
    EXPECT_EQ(linesContaining(log, "dropped UIView(tag 1).width == 200, which contradicts UIView(tag 1).width == 100"), 1u);
    EXPECT_EQ(linesContaining(log, "dropped UIView(tag 2).width == 99, which contradicts the frame of UIView(tag 2)"), 1u);

    // Later passes do not log it again; a new constant that still contradicts does.
    root->setNeedsLayout();
    root->layoutIfNeeded();
    EXPECT_EQ(linesContaining(log, "dropped"), 2u);
    a->snp().constraints()[3]->setConstant(300);
    root->layoutIfNeeded();
    EXPECT_EQ(linesContaining(log, "dropped"), 3u);

    // Which one goes is decided by creation order, not by the constants.
    auto c = add(make<UIView>());
    c->tag = 3;
    c->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().top().equalToSuperview();
        make.height().equalTo(300);
        make.height().equalTo(5);
        make.width().equalTo(b);
    });
    root->layoutIfNeeded();
    EXPECT_EQ(c->frame(), (CGRect{0, 0, 10, 300}));
    EXPECT_EQ(linesContaining(log, "dropped UIView(tag 3).height == 5"), 1u);
}

} // namespace
