/*
 * Builds four lists of benefits as JSON arrays, one object per tile, in the order the tiles are
 * written. Tiles whose text is the same wherever they appear are constants; those whose figures
 * differ between lists are written in place.
 */
#include "devserver/catalogue/Benefits.hpp"

#include <initializer_list>
#include <string>

namespace devserver::catalogue {

namespace {

struct Benefit {
    // The bare name, without folder or extension: "lounge" becomes "/files/benefits/lounge.png".
    const char* icon;     // a picture of "benefits/"
    const char* title;    // its value, the tile's upper line
    const char* subtitle; // its name, the tile's lower line
    const char* desc;     // what it means
};

const Benefit kCashback2{"cashback", "2%", "Cashback", "2% back on every purchase"};
const Benefit kNoFeeAbroad{"abroad", "0%", "FX fee", "No fee on payments in other currencies"};
const Benefit kLounges{"lounge", "Free", "Lounges", "Free entry to airport lounges"};
// Used by all four lists, so a change here shows in each of them.
const Benefit kSupport{"support", "24/7", "Support", "A person answers at any hour"};
const Benefit kNoMonthlyFee{"no-fee", "$0", "Monthly fee", "No monthly fee, ever"};

nlohmann::json benefitList(std::initializer_list<Benefit> benefits)
{
    // Made an array explicitly, so that no benefits would give [] and not null.
    nlohmann::json list = nlohmann::json::array();
    for (const Benefit& benefit : benefits) {
        // Starting from a std::string makes + join text; two plain literals or pointers could not
        // be added.
        list.push_back({{"icon", std::string("/files/benefits/") + benefit.icon + ".png"},
                        {"title", benefit.title},
                        {"subtitle", benefit.subtitle},
                        {"desc", benefit.desc}});
    }
    return list;
}

} // namespace

nlohmann::json premiumBenefits()
{
    return benefitList({kCashback2, kNoFeeAbroad, kLounges, kSupport,
                        {"top-up", "$0", "USDT top-up", "Top up the card from USDT at no fee"}});
}

nlohmann::json standardBenefits()
{
    return benefitList({{"cashback", "1%", "Cashback", "1% back on every purchase"},
                        kNoMonthlyFee,
                        {"atm", "3", "Free ATM", "Three free ATM withdrawals a month"},
                        kSupport});
}

// The same tiles in the same order as the standard list, with 0.5% in place of 1% and one free
// withdrawal in place of three. The figure stands in both the title and the description, so change
// the two together.
nlohmann::json basicBenefits()
{
    return benefitList({{"cashback", "0.5%", "Cashback", "0.5% back on every purchase"},
                        kNoMonthlyFee,
                        {"atm", "1", "Free ATM", "One free ATM withdrawal a month"},
                        kSupport});
}

// Made only of shared tiles, all of which the premium list uses too, so editing one of them
// changes both lists.
nlohmann::json travelBenefits()
{
    return benefitList({kNoFeeAbroad, kLounges, kSupport});
}

} // namespace devserver::catalogue
