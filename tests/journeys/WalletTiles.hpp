#pragma once
// What the wallet tab on display shows on an asset's tile.
#include <string>

// The balance on the tile of `currency`, as shown; "none" when the wallet tab is not on display
// or has no such tile.
std::string walletTile(const std::string& currency);
