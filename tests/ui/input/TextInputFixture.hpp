/*
 * Text-input tests built on this fixture check one list of lines. Delegates, field actions and
 * keyboard observers append to that same shared list, so its order is the order in which the calls
 * arrived, whichever source they came from. A test can make a field, attach a delegate, act on the
 * field, drain the main run loop and then take the lines. Taking them empties the list, so the
 * next check sees just what came after.
 */
#pragma once
// A visible key window with a virtual clock, a text-field delegate that records what it is asked
// (and answers as told), and a log of the keyboard's notifications, for the text-input tests.
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/input/KeyboardHost.hpp"
#include "platform/ui/input/UITextField.hpp"
#include "tests/support/PlatformTest.hpp"

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using Lines = std::vector<std::string>;

class RecordingFieldDelegate : public NSObject, public UITextFieldDelegate {
public:
    RecordingFieldDelegate(std::string name, std::shared_ptr<Lines> log) : name_(std::move(name)), log_(std::move(log)) {}

    // Read at each call, so a test can change an answer between two calls. An unset one goes back
    // as nullopt, which is neither yes nor no.
    std::optional<bool> shouldBegin, shouldEnd, shouldChange, shouldClear, shouldReturn;
    // Runs inside the change question (a filter that rewrites the text) before the answer.
    std::function<void(UITextField&, NSRange, const std::string&)> onChange;

    std::optional<bool> textFieldShouldBeginEditing(UITextField&) override { return note("shouldBegin", shouldBegin); }
    void textFieldDidBeginEditing(UITextField&) override { log_->push_back(name_ + ".didBegin"); }
    std::optional<bool> textFieldShouldEndEditing(UITextField&) override { return note("shouldEnd", shouldEnd); }
    void textFieldDidEndEditing(UITextField&) override { log_->push_back(name_ + ".didEnd"); }
    std::optional<bool> textField(UITextField& field, NSRange range, const std::string& replacement) override
    {
        std::ostringstream line;
        // The quotes keep an empty replacement visible: its line ends in ''.
        line << name_ << ".change " << range << " '" << replacement << "'";
        log_->push_back(line.str());
        // The question is already logged here, so lines caused by a rewrite follow it.
        // shouldChange is read afterwards, which lets the callback set the answer to the very
        // question it runs in.
        if (onChange) {
            onChange(field, range, replacement);
        }
        return shouldChange;
    }
    std::optional<bool> textFieldShouldClear(UITextField&) override { return note("shouldClear", shouldClear); }
    std::optional<bool> textFieldShouldReturn(UITextField&) override { return note("shouldReturn", shouldReturn); }

private:
    std::optional<bool> note(const std::string& what, std::optional<bool> answer)
    {
        log_->push_back(name_ + "." + what);
        return answer;
    }

    std::string name_;
    std::shared_ptr<Lines> log_;
};

class TextInputTest : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        window = make<UIWindow>();
        // Comes before the observers are added, so a notification posted during this call leaves
        // no line.
        window->makeKeyAndVisible();
        auto& center = NotificationCenter::defaultCenter();
        for (const char* name : {UIKeyboardWillChangeFrameNotification, UIKeyboardWillShowNotification,
                                 UIKeyboardWillHideNotification}) {
            // The callback owns a reference to the list and does not capture the fixture itself.
            observers.push_back(center.addObserver(name, nullptr, nullptr, [log = log](const Notification& n) {
                if (n.name == UIKeyboardWillChangeFrameNotification) {
                    auto end = n.userInfo.find(UIKeyboardFrameEndUserInfoKey);
                    // A frame change without an end frame still leaves a line, so a test can tell
                    // it from no notification.
                    if (end == n.userInfo.end()) {
                        log->push_back("keyboard frame none");
                        return;
                    }
                    // Throws std::bad_any_cast if the value is held as another type than CGRect.
                    auto frame = std::any_cast<CGRect>(end->second);
                    std::ostringstream line;
                    // A frame of {0, 500, 375, 312} gives "keyboard frame y 500 h 312".
                    line << "keyboard frame y " << frame.minY() << " h " << frame.height();
                    log->push_back(line.str());
                } else {
                    log->push_back(n.name == UIKeyboardWillShowNotification ? "keyboard show" : "keyboard hide");
                }
            }));
        }
    }
    void TearDown() override
    {
        // Observers go before the window, so nothing posted while it is released is logged.
        for (const auto& observer : observers) {
            NotificationCenter::defaultCenter().removeObserver(observer);
        }
        window.reset();
        PlatformTest::TearDown();
    }

    // A field in the window, recording its editing events into the log as "<name>.<event>".
    std::shared_ptr<UITextField> field(const std::string& name, CGRect frame = {16, 100, 343, 44})
    {
        auto made = make<UITextField>(frame);
        window->addSubview(made);
        record(made, name);
        return made;
    }
    void record(const std::shared_ptr<UITextField>& target, const std::string& name)
    {
        const std::pair<UIControlEvents, const char*> events[] = {
            {UIControlEvents::editingDidBegin, "begin"},     {UIControlEvents::editingChanged, "changed"},
            {UIControlEvents::editingDidEnd, "end"},         {UIControlEvents::valueChanged, "valueChanged"}};
        for (const auto& [event, label] : events) {
            // The line is put together at registration, so a later event just appends the stored
            // text.
            target->addAction(event, [log = log, line = name + "." + label](UIControl&) { log->push_back(line); });
        }
    }
    std::shared_ptr<RecordingFieldDelegate> delegateFor(const std::shared_ptr<UITextField>& target,
                                                        const std::string& name)
    {
        auto made = make<RecordingFieldDelegate>(name, log);
        target->setDelegate(made);
        return made;
    }
    // Empties the list in place and does not replace the pointer: delegates, actions and observers
    // hold that same list and go on writing to it.
    Lines take() { return std::exchange(*log, {}); }
    static void drain() { RunLoop::main().runUntilIdle(); }

    std::shared_ptr<UIWindow> window;
    std::shared_ptr<Lines> log = std::make_shared<Lines>();
    std::vector<std::shared_ptr<NotificationObserver>> observers;
};
