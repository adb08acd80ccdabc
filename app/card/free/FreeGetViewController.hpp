#pragma once
// The free-card activity page of one category. No screen of the app opens it and no route
// leads to it: an opener makes it, sets `categoryId` and pushes it on a navigation stack (the
// page recolours the navigation bar each time it appears). "Record" in the navigation bar
// pushes the user's records (FreeGetRecordViewController).
//
// When it loads, the page asks for the activity's detail once (API::cardFreeDetail, under the
// page's indicator; without a category it asks nothing and stays empty) and builds its list
// header once from the answer: the offered card's face over a white panel with "Process steps"
// (a 34-point pill, its icon shrunk whole to that height; its tap shows the rules popup: "Tips", three rules naming the time allowed in whole hours,
// no buttons, closed by a tap on the dimmed background), the identity step and the recharge
// step (the terms' amount as currency, "--" when empty, and their hours), the main button and
// "Share this". A failed detail, or one without terms, leaves the page empty. Nothing reloads
// the detail: the header never changes once built.
//
// The main button follows the user's state (the detail's participation, none: not applied):
//   not applied  "Get it for free now"  joins (API::cardFreeJoin under the indicator); on
//                                       success the deposit page takes this page's place
//   ongoing      "Continue recharging"  the deposit page takes this page's place; above the
//                                       button "You still need <required − recharged> to get it
//                                       for free", and on it the "Time Left HH:MM:SS" badge
//   success      "Success"              disabled
//   expired      "Expired"              disabled
// The deposit page is freeCardDepositPage() (the first crypto asset), pushed before this page
// leaves its stack, so going back from it leads to the screen before this page.
//
// The badge counts down the participation's seconds left (cardFreeTimeLeft: never below 0, 0
// for a start time out of range) on a one-second timer in the common modes whose first tick
// comes at once. At 0 the badge hides and the timer is parked; a participation with no time
// left shows no badge and starts no timer. The button keeps its title and action when the
// countdown ends. The timer holds the page weakly and is invalidated when the page goes.
//
// "Share this" loads the user's invitation record (API::inviterData, under the indicator) and
// pushes the poster page (FreeGetShareViewController) with it.
//
// While a join or a share load runs, further taps on that button do nothing. A refused join or
// share opens nothing, is told once (Common::refusalText) and leaves the button working again.
// Answers that come after the page has gone do nothing.
#include "app/base/table/BaseTableViewController.hpp"
#include "app/card/model/CardFreeActivityDetailModel.hpp"

#include <cstdint>
#include <memory>
#include <optional>

class CardView;
class EdgeLabel;
class FreeGetProgressItemView;
class Timer;
class UIButton;
class UILabel;

class FreeGetViewController : public BaseTableViewController {
public:
    std::optional<std::int64_t> categoryId;

    ~FreeGetViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

protected:
    void setupTableHeaderViews() override;

private:
    void setupViews();
    void requestCardActivityDetail();
    void act(CardFreeActivityStatus state);
    void join();
    void share();
    void openDeposit();
    void addOngoingViews(const CardFreeActivityOngoingModel& participation);
    void setCount(std::int64_t count);
    void setupTimer();
    void tick();

    std::optional<CardFreeActivityDetailModel> cardFreeDetail_;
    std::shared_ptr<CardView> cardView_;
    std::shared_ptr<UIButton> stepButton_;
    std::shared_ptr<FreeGetProgressItemView> verficationItem_;
    std::shared_ptr<FreeGetProgressItemView> limitItem_;
    std::shared_ptr<UIButton> actionButton_;
    std::shared_ptr<UILabel> tipLabel_;
    std::shared_ptr<EdgeLabel> timeLabel_;
    std::shared_ptr<UIButton> shareButton_;
    std::int64_t count_ = 0;
    std::shared_ptr<Timer> timer_;
    // A join or a share load is under way: taps on its button do nothing meanwhile.
    bool joining_ = false;
    bool sharing_ = false;
};
