#pragma once
// Toasts (a short text on a dark rounded box, gone after a few seconds) and activity toasts (a
// spinner on a dark box, shown until hidden), on any view. Neither takes touches: what lies
// beneath still works while they show. Both belong to the view they are shown on (they go with
// it) but are drawn on the top level (CALayer::drawsOnTopLevel), as the phone draws them in a
// window of their own: above every popup, sheet and the keyboard shown later over that view.
//
//     ToastCenter::shared().showToast(view, "Copied");
//     ToastCenter::shared().makeToastActivity(window);
//     ...
//     ToastCenter::shared().hideToastActivity(window);
//
// One activity toast per view: showing it again on the same view does nothing, one hide removes
// it, a hide with none showing is harmless; a window's and a subview's activity toasts are
// separate. Toasts leave after their duration on the current clock. Tests read the records.
#include "platform/foundation/Clock.hpp"
#include "platform/ui/core/UIView.hpp"

#include <memory>
#include <string>
#include <vector>

class UILabel;

enum class ToastPosition { top, center, bottom };

// The box of a toast: a dark rounded view holding the text in a white 14-point label, as many
// lines as it needs within maxWidth, with `ToastCenter::padding` around it.
class ToastView : public UIView {
public:
    ToastView(std::string text, CGFloat maxWidth) : text_(std::move(text)), maxWidth_(maxWidth) {}
    const std::string& text() const { return text_; }
    const std::shared_ptr<UILabel>& label() const { return label_; }

protected:
    void initialize() override;

private:
    std::string text_;
    CGFloat maxWidth_;
    std::shared_ptr<UILabel> label_;
};

struct ToastRecord {
    std::weak_ptr<UIView> view; // the view it was shown on
    std::string text;
    TimeInterval duration = 0;
    ToastPosition position = ToastPosition::center;
    bool showing = false;
};

struct ToastActivityRecord {
    std::weak_ptr<UIView> view; // the view it was shown on
    bool showing = false;
};

class ToastCenter {
public:
    static constexpr TimeInterval defaultDuration = 3.0;
    // The box: background, corner radius, inner padding and largest width share of the view.
    static constexpr CGFloat cornerRadius = 10;
    static constexpr CGFloat padding = 10;
    static constexpr CGFloat maxWidthShare = 0.8;
    static constexpr CGFloat activitySize = 100;

    // The process's toast centre (forgotten by resetProcessState()).
    static ToastCenter& shared();

    // Adds a toast to `view` and returns its box; it leaves after `duration` seconds.
    std::shared_ptr<ToastView> showToast(const std::shared_ptr<UIView>& view, const std::string& text,
                                         TimeInterval duration = defaultDuration,
                                         ToastPosition position = ToastPosition::center);
    // Removes the toasts showing on `view` now.
    void hideAllToasts(const std::shared_ptr<UIView>& view);

    void makeToastActivity(const std::shared_ptr<UIView>& view);
    void hideToastActivity(const std::shared_ptr<UIView>& view);
    // The activity toast showing on this very view, or nullptr.
    std::shared_ptr<UIView> toastActivityView(const UIView& view) const;

    // Every toast and activity toast shown since the last reset, oldest first, with whether it
    // is still showing.
    std::vector<ToastRecord> toasts() const;
    std::vector<ToastActivityRecord> activities() const;
    // The texts of the toasts showing now, oldest first.
    std::vector<std::string> showingToastTexts() const;
    // Forgets the records of toasts and activity toasts that are no longer showing.
    void clearRecords();

private:
    struct ToastEntry;
    struct ActivityEntry;

    std::vector<std::shared_ptr<ToastEntry>> toasts_;
    std::vector<std::shared_ptr<ActivityEntry>> activities_;
};
