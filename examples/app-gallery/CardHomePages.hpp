#pragma once
// The card home's pictures for app-gallery, on the 375-point phone in English and Chinese: the
// card tab against a local server peer for an active card with bills of every status and for a
// locked card with its panel, the bill list of the active card (every status), a card's detail
// page and its more-benefits sheet (five benefits), the card-product picker (five products) over
// the product benefit block (seven benefits) and its sheet, and the balance panel alone for an
// active, a locked and a not yet issued card, and with balances hidden.
#include "examples/app-gallery/WalletPages.hpp"

#include <filesystem>

// Starts its own peer and points the app at it; false when a picture could not be written.
bool writeCardHomePages(const std::filesystem::path& folder, const WriteScreen& writeScreen);
