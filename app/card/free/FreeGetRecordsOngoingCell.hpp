#pragma once
// A running free-card participation on the records screen: the card of FreeGetRecordsCell,
// 64.5 points taller, with a hairline, the time left ("Time Left HH:MM:SS", CardFreeTimeLeft.hpp)
// and a "To finish" button that pushes the USDT deposit page (FreeCardDeposit.hpp).
//
// Assigning an ongoing participation restarts the countdown from the clock: the cell's one
// repeating one-second timer (any earlier one invalidated) on the main run loop in the common
// modes, first tick at once, each tick one second less while above 0. At 0 the label reads
// "Time Left 00:00:00" and the timer is parked (fire date in the distant future); a
// participation already past its limit, or with a start no clock can count from, starts there
// and never ticks. A participation of another status stops the timer. The timer holds the cell
// weakly and the cell invalidates it when it goes.
#include "app/card/free/FreeGetRecordsCell.hpp"

#include <cstdint>
#include <memory>

class Timer;
class UIButton;

class FreeGetRecordsOngoingCell : public FreeGetRecordsCell {
public:
    using FreeGetRecordsCell::FreeGetRecordsCell;
    ~FreeGetRecordsOngoingCell() override;

    void layoutSubviews() override;

protected:
    void configViews() override;
    void layoutLast() override {}
    void handle() override;

private:
    void setCount(std::int64_t count);
    void setupTimer();
    void tick();
    void openDeposit();

    std::shared_ptr<UIView> seperator_;
    std::shared_ptr<UILabel> timeLeftLabel_;
    std::shared_ptr<UIButton> actionButton_;
    std::shared_ptr<Timer> timer_;
    std::int64_t count_ = 0;
};
