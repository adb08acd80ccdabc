#pragma once
// A one-line text and a switch (SwitchView.hpp) side by side, 8 points apart, the view sized to
// fit once when built: as wide as the text plus 31, as high as the taller of the text and the
// switch (14), both centred vertically. It has no callback of its own: use switchV and label.
//
//     auto remember = make<SwitchTextView>("Remember me", SwitchTextView::Options{.isOn = true});
//     remember->switchV->valueChangedBlock = [](bool on) { ... };
//
// A later change of the text or font does not re-size the view. Made with a frame, it builds
// nothing (switchV and label stay empty).
#include "app/base/view/BaseView.hpp"
#include "app/base/view/SwitchView.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/controls/UILabel.hpp"

#include <memory>
#include <string>

class SwitchTextView : public BaseView {
public:
    // The side the text stands on.
    enum class Position { left, right };

    struct Options {
        UIColor textColor = Color::text();
        UIFont font = UIFontExt::system(14);
        bool isOn = false;
        Position position = Position::left;
    };

    explicit SwitchTextView(std::string text);
    SwitchTextView(std::string text, Options options);
    explicit SwitchTextView(const CGRect& frame) : BaseView(frame) {}

    std::shared_ptr<SwitchView> switchV;
    std::shared_ptr<UILabel> label;

protected:
    void initialize() override;

private:
    void setupViews();

    std::string text_;
    Options options_;
    bool builds_ = false;
};
