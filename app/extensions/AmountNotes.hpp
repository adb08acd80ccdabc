#pragma once
// What an amount entry says, in the app's language, when it lowers, refuses or outlines an
// amount: never an amount changed without a word.
#include <cstdint>
#include <optional>
#include <string>

// "At most N decimal places" (a negative count reads as 0).
std::string amountPlacesNote(std::int64_t places);
// Why `amount` does not fit a balance: above `balance`, amount_Over_Available with
// `shownBalance` (the balance as the page shows it, with its currency); else more decimal places
// than `places`, amountPlacesNote; none while it fits.
std::optional<std::string> amountMisfitNote(const std::string& amount, const std::string& balance,
                                            const std::string& shownBalance, std::int64_t places);
