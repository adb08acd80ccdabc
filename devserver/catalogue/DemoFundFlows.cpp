/*
 * Writes the demo account's opening records, oldest first within a currency, through the sandbox's
 * fund flows. The times are worked out from `now` in UTC, so the rows fall in the current month
 * and the one before it, whatever the day of the run.
 */
#include "devserver/catalogue/DemoFundFlows.hpp"

#include "devserver/service/Sandbox.hpp"
#include "devserver/service/SandboxFundFlow.hpp"

#include <chrono>

namespace devserver {

void seedDemoFundFlows(Sandbox& sandbox, const std::string& email, std::int64_t now)
{
    using namespace std::chrono;
    constexpr std::int64_t hour = 3'600'000;
    constexpr std::int64_t day = 24 * hour;
    // The first millisecond of this month (UTC), and a day in the month before.
    const year_month_day today{floor<days>(sys_time<milliseconds>(milliseconds(now)))};
    const std::int64_t monthStart =
        duration_cast<milliseconds>(sys_days{today.year() / today.month() / 1}.time_since_epoch()).count();
    // Twenty days before the month's start; the latest row counted from here, six days on, is
    // still fourteen days short of it.
    const std::int64_t lastMonth = monthStart - 20 * day;
    // Rows in this month stay after its start, also on its first day.
    const auto thisMonth = [&](std::int64_t before) { return std::max(monthStart, now - before); };
    auto& flows = sandbox.fundFlows();
    // The last figure is the running balance: 300 - 30 - 20 + 70 = 320, which the PENDING and
    // FAILURE rows leave as it is.
    flows.add(email, "USD", lastMonth, "TOPUP", "Bank deposit", "300.00", "SUCCESS", "300.00");
    flows.add(email, "USD", lastMonth + 5 * day, "PAYOUT", "Card top-up", "-30.00", "SUCCESS", "270.00");
    flows.add(email, "USD", lastMonth + 6 * day, "EXCHANGE", "Exchange to EUR", "-20.00", "SUCCESS", "250.00");
    flows.add(email, "USD", thisMonth(3 * hour), "TRANSFER", "Transfer from Bob", "70.00", "SUCCESS", "320.00");
    flows.add(email, "USD", thisMonth(2 * hour), "PAYOUT", "Card top-up", "-15.00", "PENDING", "320.00");
    flows.add(email, "USD", thisMonth(hour), "PAYOUT", "Card top-up", "-5.00", "FAILURE", "320.00");
    flows.add(email, "USDT", lastMonth, "TOPUP", "USDT deposit", "58.75", "SUCCESS", "58.75");
}

} // namespace devserver
