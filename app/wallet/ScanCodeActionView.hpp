#pragma once
// The scanner's bottom bar: a grab bar, "Photo Album" and "My Code", each button its image
// above its title. The bar is 166 + bottomSafeAreaHeight() points high (its content decides:
// pin its left, right and bottom only). A tap on the album button runs `albumAction` when set;
// a tap on "My Code" opens the receive-code screen (walletOpeners().receiveCode).
#include "app/base/view/BaseView.hpp"

#include <functional>
#include <memory>

class UIButton;

class ScanCodeActionView : public BaseView {
public:
    std::function<void()> albumAction;

    void layoutSubviews() override;

protected:
    void initialize() override;

private:
    void setupViews();

    std::shared_ptr<UIView> indicator_;
    std::shared_ptr<UIButton> albumButton_;
    std::shared_ptr<UIButton> codeButton_;
};
