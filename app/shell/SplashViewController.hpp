#pragma once
// The welcome page: the first screen of a signed-out user, at the root of a
// BaseNavigationViewController, with no navigation bar and a light status bar. Over a
// full-screen picture, from the bottom safe area up: "Create an account" (pushes the sign-up
// form), "Get Started" (pushes the sign-in screen), the subtitle and the text artwork. The texts
// are those of the language current when the view loads.
#include "app/base/controller/BaseViewController.hpp"

#include <memory>

class UIButton;
class UIImageView;
class UILabel;

class SplashViewController : public BaseViewController {
public:
    void viewDidLoad() override;
    UIStatusBarStyle preferredStatusBarStyle() const override { return UIStatusBarStyle::lightContent; }

private:
    void setupViews();
    void createAccountAction();
    void getStartAction();

    std::shared_ptr<UIImageView> backgroundImageView_;
    std::shared_ptr<UIImageView> textImageView_;
    std::shared_ptr<UILabel> textLabel_;
    std::shared_ptr<UIButton> createAccountButton_;
    std::shared_ptr<UIButton> getStartButton_;
};
