/*
 * Checks modal presentation between screens: the order of appearance callbacks, when completions
 * run, which controller becomes the presenter, and which requests are refused with a system log
 * line. Tests compare what an animated present or dismissal records at once, then drain and
 * compare the rest, which separates the "will" callbacks from the "did" ones. Weak pointers show
 * whether a dismissed or replaced screen is really released.
 */
#include "platform/foundation/SystemLog.hpp"
#include "platform/ui/controllers/UITabBarController.hpp"
#include "tests/ui/controllers/ScreenFixture.hpp"

#include <gtest/gtest.h>

namespace {

class PresentationTest : public ControllerTest {};

TEST_F(PresentationTest, FullScreenPresentAndDismissCallbacksAndCompletions)
{
    auto root = screen("R");
    window->setRootViewController(root);
    take();
    auto modal = screen("M");
    modal->modalPresentationStyle = UIModalPresentationStyle::fullScreen;
    Lines done;
    root->present(modal, true, [&] { done.push_back("presented"); });
    // Loading and the "will" callbacks happen inside `present`; the "did" ones and the completion
    // wait for the drain. R is told that it disappears because a full-screen modal covers it.
    EXPECT_EQ(take(), (Lines{"M.load", "R.willDisappear", "M.willAppear"}));
    EXPECT_TRUE(done.empty());
    EXPECT_EQ(modal->view()->frame(), window->bounds());
    EXPECT_EQ(modal->view()->superview(), window);
    drain();
    EXPECT_EQ(take(), (Lines{"R.didDisappear", "M.didAppear"}));
    EXPECT_EQ(done, Lines{"presented"});
    EXPECT_EQ(root->presentedViewController(), modal);
    EXPECT_EQ(modal->presentingViewController(), root);

    // The last strong reference held here is dropped in mid-dismissal, so the transition itself
    // must keep the screen alive until its end and release it afterwards.
    std::weak_ptr<UIViewController> watch = modal;
    modal->dismiss(true, [&] {
        done.push_back("dismissed");
        EXPECT_EQ(root->presentedViewController(), nullptr);
    });
    modal.reset();
    EXPECT_EQ(take(), (Lines{"M.willDisappear", "R.willAppear"}));
    drain();
    EXPECT_EQ(take(), (Lines{"M.didDisappear", "R.didAppear"}));
    EXPECT_EQ(done, (Lines{"presented", "dismissed"}));
    EXPECT_TRUE(watch.expired());
}

TEST_F(PresentationTest, OverFullScreenLeavesThePresenterAloneAndChainsFromThePresented)
{
    auto root = screen("R");
    auto nav = make<UINavigationController>(root);
    window->setRootViewController(nav);
    take();
    auto sheet = screen("S");
    sheet->modalPresentationStyle = UIModalPresentationStyle::overFullScreen;
    root->present(sheet, true); // presented by the topmost container
    drain();
    EXPECT_EQ(take(), (Lines{"S.load", "S.willAppear", "S.didAppear"}));
    EXPECT_EQ(nav->presentedViewController(), sheet);
    // Asked from inside the stack, `root` reports the sheet as well, but the link back from the
    // sheet names `nav`, the controller that really presents it.
    EXPECT_EQ(root->presentedViewController(), sheet);
    EXPECT_EQ(sheet->presentingViewController(), nav);
    EXPECT_EQ(nav->visibleViewController(), sheet);

    auto over = screen("O");
    over->modalPresentationStyle = UIModalPresentationStyle::fullScreen;
    sheet->present(over, false);
    drain();
    EXPECT_EQ(take(), (Lines{"O.load", "S.willDisappear", "O.willAppear", "S.didDisappear", "O.didAppear"}));

    // Dismissing from the bottom of the chain takes everything above it away (the sheet,
    // covered by the full-screen one, is already off screen).
    nav->dismiss(false);
    drain();
    // R is silent too: the over-full-screen sheet never made it disappear, so it has nothing to
    // reappear from.
    EXPECT_EQ(take(), (Lines{"O.willDisappear", "O.didDisappear"}));
    EXPECT_EQ(sheet->appearanceState(), UIViewController::AppearanceState::disappeared);
    EXPECT_EQ(nav->presentedViewController(), nullptr);
    EXPECT_EQ(over->view()->superview(), nullptr);
}

TEST_F(PresentationTest, ASecondPresentIsRefusedWithALogLineAndNoCompletion)
{
    auto root = screen("R");
    auto tabs = make<UITabBarController>();
    auto nav = make<UINavigationController>(root);
    tabs->setViewControllers({nav});
    window->setRootViewController(tabs);
    auto first = screen("P");
    root->present(first, true);
    // Capturing starts after the accepted present, so the two lines counted below belong to the
    // two refusals.
    SystemLogCapture capture;
    bool ran = false;
    auto second = screen("Q");
    root->present(second, true, [&] { ran = true; }); // before the first settled
    drain();
    // This request comes from the tab bar controller itself, the earlier one from a screen two
    // containers down. Both end at the same presenter, which is busy with P.
    tabs->present(second, true, [&] { ran = true; }); // after
    drain();
    EXPECT_FALSE(ran);
    EXPECT_EQ(tabs->presentedViewController(), first);
    EXPECT_EQ(second->presentingViewController(), nullptr);
    ASSERT_EQ(capture.lines().size(), 2u);
    EXPECT_NE(capture.lines()[0].find("which is already presenting RecordingScreen"), std::string::npos);
}

TEST_F(PresentationTest, ReplacingTheWindowRootReleasesTheOldTreeAtOnce)
{
    auto root = screen("R");
    auto nav = make<UINavigationController>(root);
    window->setRootViewController(nav);
    auto pushed = screen("A");
    nav->pushViewController(pushed, true);
    auto modal = screen("M");
    modal->modalPresentationStyle = UIModalPresentationStyle::overFullScreen;
    nav->present(modal, true);
    drain();
    nav->pushViewController(screen("B"), true); // a transition still under way
    // There must be no drain between the push and the swap, or the push would have finished by
    // then.
    take();

    std::weak_ptr<UIViewController> watchNav = nav;
    std::weak_ptr<UIViewController> watchRoot = root;
    std::weak_ptr<UIViewController> watchPushed = pushed;
    std::weak_ptr<UIViewController> watchModal = modal;
    // With the local references gone, only the window's tree and the running push can own these
    // screens. Their expiry straight after the swap, before a drain, shows that the unfinished
    // push does not hold them back.
    nav.reset();
    root.reset();
    pushed.reset();
    modal.reset();
    auto next = screen("N");
    window->setRootViewController(next);
    EXPECT_TRUE(watchNav.expired());
    EXPECT_TRUE(watchRoot.expired());
    EXPECT_TRUE(watchPushed.expired());
    EXPECT_TRUE(watchModal.expired());
    // B and the modal are the screens in sight, so both go through a whole disappearance even in
    // mid-push, while the covered R and A say nothing. N loads only after the old tree has gone.
    EXPECT_EQ(take(), (Lines{"B.willDisappear", "M.willDisappear", "M.didDisappear", "B.didDisappear", "N.load",
                             "N.willAppear", "N.didAppear"}));
    EXPECT_EQ(window->subviews(), (std::vector<std::shared_ptr<UIView>>{next->view()}));
    EXPECT_EQ(next->view()->frame(), window->bounds());
    drain(); // the transition left behind finds nothing to do
    EXPECT_EQ(take(), Lines{});
}

// As on the phone: what a screen presents goes into its window, so a screen in none presents
// nothing; the presented screen stays free to be presented by another.
TEST_F(PresentationTest, APresenterInNoWindowPresentsNothingWithALogLine)
{
    auto nav = make<UINavigationController>(screen("R"));
    window->setRootViewController(nav);
    auto popped = screen("A");
    // Pushed and popped again so that its view has been in the window once: having been shown
    // before is not enough to present.
    nav->pushViewController(popped, false);
    drain();
    nav->popViewController(false);
    drain();
    auto container = screen("C");
    auto child = screen("D");
    container->addChild(child);
    const std::pair<const char*, std::shared_ptr<UIViewController>> cases[] = {
        {"never shown", screen("N")},
        {"popped off its stack", popped},
        {"the child of a container never shown", child},
    };
    for (const auto& [what, presenter] : cases) {
        SCOPED_TRACE(what);
        // The accepted present at the end of the previous round left its lines in the log.
        take();
        SystemLogCapture capture;
        bool ran = false;
        auto modal = screen("M");
        presenter->present(modal, true, [&] { ran = true; });
        drain();
        EXPECT_FALSE(ran);
        EXPECT_EQ(presenter->presentedViewController(), nullptr);
        EXPECT_EQ(modal->presentingViewController(), nullptr);
        // The refusal comes before the modal's view is touched, so not even "M.load" is logged.
        EXPECT_FALSE(modal->isViewLoaded());
        EXPECT_EQ(take(), Lines{});
        ASSERT_EQ(capture.lines().size(), 1u);
        EXPECT_NE(capture.lines()[0].find("whose view is not in the window hierarchy"), std::string::npos);

        // The same modal is accepted from a controller in the window, then dismissed so that `nav`
        // is free for the next case.
        nav->present(modal, false);
        drain();
        EXPECT_EQ(nav->presentedViewController(), modal);
        nav->dismiss(false);
        drain();
    }
}

} // namespace
