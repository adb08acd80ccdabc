/*
 * Presents popups and alerts in a real window and checks where they lie, what ends them and in
 * which order their callbacks fire. A recording screen serves as window root and presenter; a test
 * presents from it, drains the main run loop so the transition settles, then taps or calls a
 * dismissal. Popup and action callbacks append to `events`, while the screens' life-cycle lines go
 * to the shared log that `take()` empties, so the two can be compared apart. The alert tests build
 * on the popup fixture and share its presenter and backdrop tap.
 */
#include "platform/ui/controllers/PopupPresentationController.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "platform/ui/controllers/UIAlertAction.hpp"
#include "platform/ui/controllers/UIAlertController.hpp"
#include "platform/ui/input/KeyboardHost.hpp"
#include "platform/ui/input/UITextField.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "tests/ui/controllers/ScreenFixture.hpp"

#include <gtest/gtest.h>

namespace {

// A popup whose fitting height follows its content, as a constrained popup's would.
class GrowingPopup : public UIView {
public:
    using UIView::UIView;
    // Writing this alone tells the layout nothing; a test must also call
    // `invalidateIntrinsicContentSize()` and let the window lay out.
    CGFloat contentHeight = 180;
    // Echoes the offered width and ignores the offered height, so the presenter alone decides the
    // width: offered 315, it answers 315 x 180.
    CGSize sizeThatFits(CGSize size) const override { return {size.width, contentHeight}; }
};

class PopupTest : public ControllerTest {
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        presenter = screen("R");
        window->setRootViewController(presenter);
        // Drops the root screen's own load and appearance lines, so a later `take()` shows only
        // what the popup caused.
        take();
    }

    // Presents a popup for `view`, settled, recording its hook and did-hide into `events`.
    std::shared_ptr<PopupPresentationController> show(const std::shared_ptr<UIView>& view,
                                                      PopupPresentationController::Style style)
    {
        auto popup = PopupPresentationController::create(view, style, PopupPresentationController::Transition::fade);
        popup->dismissCompleteHook = [this] { events.push_back("hook"); };
        popup->didHideHandler = [this] {
            // The presenter must already be free when did-hide runs, or a handler could not
            // present the next popup. A call made too early writes the longer text and fails the
            // comparisons with "hide".
            events.push_back(presenter->presentedViewController() ? "hide (presenter busy)" : "hide");
        };
        presenter->present(popup, true);
        drain();
        return popup;
    }
    // The point (10, 20) is left of a popup alert, whose left edge is at 30, and above a sheet at
    // the bottom, so the touch lands on the backdrop in either style.
    static void tapBackdrop(const std::shared_ptr<UIView>& window) { synthetic_touches::tapAt(window, {10, 20}); }

    std::shared_ptr<RecordingScreen> presenter;
    Lines events;
};

// The forced failure is used up by one call: the first create gives null, the second succeeds with
// the same arguments.
TEST_F(PopupTest, CreationCanBeMadeToFail)
{
    auto view = make<UIView>(CGRect{0, 0, 100, 100});
    PopupPresentationController::failNextCreationForTesting();
    EXPECT_EQ(PopupPresentationController::create(view, PopupPresentationController::Style::alert,
                                                  PopupPresentationController::Transition::scaleAndFade),
              nullptr);
    EXPECT_NE(PopupPresentationController::create(view, PopupPresentationController::Style::alert,
                                                  PopupPresentationController::Transition::scaleAndFade),
              nullptr);
}

TEST_F(PopupTest, AlertIsCentredAtItsFittingHeightAndFollowsAHeightChange)
{
    auto view = make<GrowingPopup>();
    auto popup = show(view, PopupPresentationController::Style::alert);
    EXPECT_EQ(take(), Lines{}); // no callbacks to the screen below
    EXPECT_EQ(popup->view()->frame(), window->bounds());
    // The width is the window's 375 less 30 on either side. The height is the 180 the popup asks
    // for, which puts the top at (812 - 180) / 2 = 316.
    EXPECT_EQ(view->frame(), (CGRect{30, (812 - 180) / 2.0, 315, 180}));
    EXPECT_EQ(popup->backdropView()->frame(), window->bounds());
    EXPECT_EQ(PopupPresentationController::presenting(*view), popup);

    view->contentHeight = 260;
    // The popup must stay centred as it grows: its top moves up from 316 to (812 - 260) / 2 = 276.
    view->invalidateIntrinsicContentSize();
    window->layoutIfNeeded();
    EXPECT_EQ(view->frame(), (CGRect{30, (812 - 260) / 2.0, 315, 260}));
}

TEST_F(PopupTest, AlertWrapsItsTextAtThePopupWidth)
{
    // The popup pins only the text's sides: its width comes from the presenter, so the text
    // wraps there and the popup is as high as the wrapped lines.
    auto view = make<UIView>();
    auto text = make<UILabel>();
    text->setNumberOfLines(0);
    std::string words;
    for (int i = 0; i < 40; ++i) {
        words += "word ";
    }
    text->setText(words);
    view->addSubview(text);
    text->snp().makeConstraints([&](ConstraintMaker& make) { make.edges().equalToSuperview().inset(16); });
    // Measured with 10000 points of width so nothing wraps, which gives the height of a single
    // line to compare with.
    CGFloat oneLine = text->sizeThatFits({10000, 10000}).height;

    show(view, PopupPresentationController::Style::alert);
    EXPECT_EQ(view->frame().width(), 315);
    EXPECT_LE(text->frame().maxX(), 315 - 16);
    EXPECT_GT(text->frame().height(), 2 * oneLine);
    // The 16-point insets above and below the text make up the 32, so the height was fitted to the
    // wrapped text and not to one long line.
    EXPECT_EQ(view->frame().height(), text->frame().height() + 32);
}

TEST_F(PopupTest, SheetIsFullWidthAtTheBottomAtItsFrameHeight)
{
    // A plain view has no content to measure, so its frame height of 300 is kept, while its width
    // of 200 gives way to the window's 375. The top lands at 812 - 300 = 512.
    auto view = make<UIView>(CGRect{0, 0, 200, 300});
    show(view, PopupPresentationController::Style::actionSheet);
    EXPECT_EQ(view->frame(), (CGRect{0, 812 - 300, 375, 300}));

    auto fitted = make<GrowingPopup>();
    show(fitted, PopupPresentationController::Style::actionSheet); // refused: one at a time
    // `show` hands back a controller even when the present is refused, so the refusal is read from
    // the view, which was never attached.
    EXPECT_EQ(fitted->superview(), nullptr);
}

TEST_F(PopupTest, BackdropTapDismissesThenRunsTheHookThenDidHideOnce)
{
    auto view = make<UIView>(CGRect{0, 0, 100, 100});
    auto popup = show(view, PopupPresentationController::Style::alert);
    tapBackdrop(window);
    drain();
    // The controller starts this dismissal itself, so the hook runs, ahead of did-hide. The
    // presenter is free by then, hence the plain "hide".
    EXPECT_EQ(events, (Lines{"hook", "hide"}));
    EXPECT_EQ(presenter->presentedViewController(), nullptr);
    EXPECT_EQ(view->superview(), nullptr);

    // The same controller shows again, and ends again the same way.
    presenter->present(popup, true);
    drain();
    EXPECT_EQ(view->superview(), popup->view());
    tapBackdrop(window);
    drain();
    EXPECT_EQ(events, (Lines{"hook", "hide", "hook", "hide"}));

    popup = show(view, PopupPresentationController::Style::alert);
    // Set while the popup is already up, so the flag has to be honoured at the time of the tap and
    // not fixed at presentation.
    popup->dismissesOnBackdropTap = false;
    tapBackdrop(window);
    drain();
    EXPECT_EQ(presenter->presentedViewController(), popup);
    synthetic_touches::tap(view); // taps on the popup never reach the backdrop
    EXPECT_EQ(events, (Lines{"hook", "hide", "hook", "hide"}));
}

TEST_F(PopupTest, DismissalByThePopupRunsDidHideThenTheCompletionAndNotTheHook)
{
    auto view = make<UIView>(CGRect{0, 0, 100, 100});
    auto popup = show(view, PopupPresentationController::Style::alert);
    popup->dismissPopup([this] { events.push_back("first completion"); });
    popup->dismissPopup([this] { events.push_back("second completion"); }); // joins the first
    EXPECT_EQ(events, Lines{});
    tapBackdrop(window); // the dismissal ends on the first drain, before the tap is over
    drain();
    // Two requests give one did-hide, then the completions in the order they were handed in. The
    // tap on the backdrop of a popup that is already leaving adds no "hook".
    EXPECT_EQ(events, (Lines{"hide", "first completion", "second completion"}));

    // Whoever asks, a dismissal the controller did not start never runs the hook: a block given
    // as both hook and completion (what the app's popups do) runs once.
    using Dismissal = std::function<void(PopupPresentationController&, std::function<void()>)>;
    const std::pair<const char*, Dismissal> cases[] = {
        {"the popup's own dismiss", [](PopupPresentationController& p, auto done) { p.dismiss(true, done); }},
        {"the presenter's dismiss", [this](PopupPresentationController&, auto done) { presenter->dismiss(true, done); }},
    };
    for (const auto& [name, dismissal] : cases) {
        SCOPED_TRACE(name);
        events.clear();
        popup = show(view, PopupPresentationController::Style::alert);
        // Used as both hook and completion: if the hook ran too, "block" would appear twice.
        auto block = [this] { events.push_back("block"); };
        popup->dismissCompleteHook = block;
        dismissal(*popup, block);
        drain();
        EXPECT_EQ(events, (Lines{"hide", "block"}));
    }
}

TEST_F(PopupTest, ReplacingTheWindowRootEndsAShownPopupOnce)
{
    auto view = make<UIView>(CGRect{0, 0, 100, 100});
    auto popup = show(view, PopupPresentationController::Style::alert);
    auto next = screen("N");
    std::shared_ptr<PopupPresentationController> again;
    popup->dismissPopup([this] { events.push_back("completion"); }); // under way at the swap
    popup->didHideHandler = [&] {
        events.push_back("hide");
        // The queue of popups shows its next one from the screen that is current now.
        again = PopupPresentationController::create(view, PopupPresentationController::Style::alert,
                                                    PopupPresentationController::Transition::fade);
        // Asks the window for its root instead of using `presenter`, which is on its way out. This
        // works only if the new root is already in place when did-hide runs.
        window->rootViewController()->present(again, false);
    };
    // The swap ends the pending dismissal on the spot: did-hide and the waiting completion both
    // run inside this call, with no drain.
    window->setRootViewController(next);
    EXPECT_EQ(events, (Lines{"hide", "completion"}));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(next->presentedViewController(), again);
    drain(); // the dismissal that was under way finds nothing left to do
    EXPECT_EQ(events, (Lines{"hide", "completion"}));
    // The view now belongs to the new popup; a late clean-up by the old controller would have
    // pulled it out.
    EXPECT_EQ(view->superview(), again->view());
}

TEST_F(PopupTest, DidHideMayPresentTheSamePopupViewAgain)
{
    auto view = make<UIView>(CGRect{0, 0, 100, 100});
    auto popup = show(view, PopupPresentationController::Style::alert);
    std::shared_ptr<PopupPresentationController> again;
    // The new popup takes the view while the old one's did-hide is still running. The old
    // controller must therefore have let go of the view and the presenter before the call, and
    // must leave both alone after it.
    popup->didHideHandler = [&] {
        again = PopupPresentationController::create(view, PopupPresentationController::Style::actionSheet,
                                                    PopupPresentationController::Transition::fade);
        presenter->present(again, false);
    };
    popup->dismissPopup();
    drain();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(presenter->presentedViewController(), again);
    EXPECT_EQ(view->superview(), again->view());
    // The sheet keeps the view's height of 100, so its top is at 812 - 100 = 712, and it widens
    // the view from the alert's 315 to 375.
    EXPECT_EQ(view->frame(), (CGRect{0, 712, 375, 100}));
    EXPECT_EQ(take(), Lines{});
}

// ---- alerts ----

class AlertTest : public PopupTest {
protected:
    std::shared_ptr<UIAlertController> alert(UIAlertControllerStyle style)
    {
        return make<UIAlertController>("Delete card?", "This cannot be undone.", style);
    }
    // `what` is captured by copy because the handler runs after this function has returned. The
    // suffix appears if something is still presented, so a bare word such as "delete" proves that
    // the alert was gone before its handler ran.
    UIAlertAction::Handler record(const std::string& what)
    {
        return [this, what](UIAlertAction&) {
            events.push_back(what + (presenter->presentedViewController() ? " (alert still shown)" : ""));
        };
    }
};

TEST_F(AlertTest, ActionHandlersRunAfterTheAlertIsGone)
{
    auto box = alert(UIAlertControllerStyle::alert);
    box->addAction(make<UIAlertAction>("Cancel", UIAlertActionStyle::cancel, record("cancel")));
    auto remove = make<UIAlertAction>("Delete", UIAlertActionStyle::destructive, record("delete"));
    box->addAction(remove);
    presenter->present(box, true);
    drain();
    EXPECT_EQ(take(), Lines{});
    ASSERT_NE(box->buttonForActionForTesting("Delete"), nullptr);
    EXPECT_EQ(box->buttonForActionForTesting("Delete")->window(), window);
    EXPECT_NEAR(box->popupView()->frame().width(), UIAlertController::alertWidth, 1e-9);

    tapBackdrop(window); // an alert ignores the backdrop
    drain();
    EXPECT_EQ(presenter->presentedViewController(), box);

    remove->setEnabled(false);
    // A disabled action and an unknown title are both turned down with false, and neither leaves
    // an entry in `events`.
    EXPECT_FALSE(box->tapActionForTesting("Delete"));
    EXPECT_FALSE(box->tapActionForTesting("Nothing"));
    remove->setEnabled(true);
    synthetic_touches::tap(box->buttonForActionForTesting("Delete")); // the tap drains the main queue too
    EXPECT_EQ(events, Lines{"delete"});
    EXPECT_FALSE(box->tapActionForTesting("Cancel")); // no longer shown
}

TEST_F(AlertTest, TextFieldsTakeTypedText)
{
    auto box = alert(UIAlertControllerStyle::alert);
    // `box` is captured by reference because the alert holds this action: a captured `shared_ptr`
    // would form a cycle and keep the alert alive.
    auto save = make<UIAlertAction>("Save", UIAlertActionStyle::default_, [&](UIAlertAction&) {
        events.push_back("saved " + box->textFields()[0]->text().value_or(""));
    });
    save->setEnabled(false);
    box->addAction(save);
    box->addTextField([&](UITextField& field) {
        field.setPlaceholder("Card name");
        field.addAction(UIControlEvents::editingChanged, [&](UIControl& changed) {
            // Typing "Travel" makes the text non-empty and so enables Save; an emptied field would
            // disable it again.
            save->setEnabled(!static_cast<UITextField&>(changed).text()->empty());
        });
    });
    presenter->present(box, true);
    drain();
    ASSERT_EQ(box->textFields().size(), 1u);
    auto field = box->textFields()[0];
    EXPECT_EQ(field->window(), window);
    EXPECT_TRUE(field->isFirstResponder()); // the alert focuses its first field once shown
    EXPECT_TRUE(KeyboardHost::shared().isVisible());
    EXPECT_FALSE(box->tapActionForTesting("Save"));
    field->typeForTesting("Travel");
    EXPECT_TRUE(box->tapActionForTesting("Save"));
    EXPECT_EQ(events, Lines{}); // not before the alert is gone
    drain();
    EXPECT_EQ(events, Lines{"saved Travel"});
    EXPECT_FALSE(field->isEditing()); // the field left the window with the alert
    EXPECT_FALSE(KeyboardHost::shared().isVisible());
}

TEST_F(AlertTest, ActionSheetTakesTheBackdropAsCancelOnlyWhenItHasOne)
{
    // With no cancel action the backdrop has nothing to stand for, so the tap must leave this
    // sheet up.
    auto bare = alert(UIAlertControllerStyle::actionSheet);
    bare->addAction(make<UIAlertAction>("Camera", UIAlertActionStyle::default_, record("camera")));
    bare->addTextField({}); // refused for a sheet
    EXPECT_TRUE(bare->textFields().empty());
    presenter->present(bare, true);
    drain();
    EXPECT_EQ(bare->popupView()->frame().maxY(), 812);
    tapBackdrop(window);
    drain();
    EXPECT_EQ(presenter->presentedViewController(), bare);
    EXPECT_TRUE(bare->tapActionForTesting("Camera"));
    // Lets the first sheet finish leaving; a present made while it is still up would be refused.
    drain();

    auto sheet = alert(UIAlertControllerStyle::actionSheet);
    sheet->addAction(make<UIAlertAction>("Photos", UIAlertActionStyle::default_, record("photos")));
    sheet->addAction(make<UIAlertAction>("Cancel", UIAlertActionStyle::cancel, record("cancel")));
    presenter->present(sheet, true);
    drain();
    tapBackdrop(window);
    drain();
    // The backdrop tap ran the cancel action's own handler, and did so after the sheet was gone,
    // since "cancel" carries no suffix.
    EXPECT_EQ(events, (Lines{"camera", "cancel"}));
    EXPECT_EQ(presenter->presentedViewController(), nullptr);
}

// A sheet of more actions than the screen holds (the regions of a form) stays on the screen
// below its safe area, and its actions scroll under the finger so the last one can be tapped.
TEST_F(AlertTest, ASheetTallerThanTheScreenScrollsItsActions)
{
    auto sheet = alert(UIAlertControllerStyle::actionSheet);
    for (int i = 1; i <= 60; ++i) {
        sheet->addAction(make<UIAlertAction>("Region " + std::to_string(i), UIAlertActionStyle::default_,
                                             record("region " + std::to_string(i))));
    }
    sheet->addAction(make<UIAlertAction>("Cancel", UIAlertActionStyle::cancel, record("cancel")));
    presenter->present(sheet, true);
    drain();
    const CGRect frame = sheet->popupView()->frame();
    EXPECT_EQ(frame.maxY(), 812);
    EXPECT_GE(frame.minY(), 44);
    const auto last = sheet->buttonForActionForTesting("Region 60");
    ASSERT_NE(last, nullptr);
    const auto cancel = sheet->buttonForActionForTesting("Cancel");
    EXPECT_LE(cancel->convertRect(cancel->bounds(), nullptr).maxY(), 812 - 34 + 1e-9) << "the cancel button stays in sight";
    // Converting to `nullptr` gives window coordinates, so the two buttons can be compared
    // wherever they sit inside the sheet. The last action counts as in sight once its lower edge
    // is no lower than the top of the cancel button.
    const auto lastOnScreen = [&] {
        const CGRect shown = last->convertRect(last->bounds(), nullptr);
        return shown.maxY() <= cancel->convertRect(cancel->bounds(), nullptr).minY();
    };
    EXPECT_FALSE(lastOnScreen());

    const CGPoint start{187, 400};
    // Each pan drags 300 points upwards. The limit of ten ends the loop if the actions do not
    // scroll, and the assertion after it then fails.
    for (int i = 0; i < 10 && !lastOnScreen(); ++i) {
        synthetic_touches::panAt(window, start, {0, -300});
        drain();
    }
    ASSERT_TRUE(lastOnScreen());
    synthetic_touches::tap(last);
    // A single entry also shows that none of the pans set off an action under the finger.
    EXPECT_EQ(events, Lines{"region 60"});
}

} // namespace
