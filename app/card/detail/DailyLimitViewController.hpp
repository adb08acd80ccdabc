#pragma once
// The daily-limit page: "Total quota" over the fixed amount "💰 $0.00" and two tiles
// (DailyLimitItemView): joining activities to raise the quota, which does nothing yet, and
// adjusting the limit, which pushes a new AdjustLimitViewController on every tap. It reads no
// card, store or server. No route opens it: the router declares the limit routes without a
// handler, since its amounts are fixed texts and not a card's.
#include "app/base/controller/BaseViewController.hpp"

#include <memory>

class DailyLimitItemView;
class UILabel;

class DailyLimitViewController : public BaseViewController {
public:
    void viewDidLoad() override;

private:
    void setupViews();

    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<UILabel> quotaLabel_;
    std::shared_ptr<DailyLimitItemView> increaseQuota_;
    std::shared_ptr<DailyLimitItemView> adjustQuota_;
};
