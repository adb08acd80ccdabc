#pragma once
// The soft shadow of the wallet's white panels (the tab's button card and tiles, the asset
// detail page's two panels), applied at every layout pass with makeShadow.
#include "app/extensions/IntColor.hpp"
#include "app/extensions/UIViewStyling.hpp"

inline MakeShadowOptions walletPanelShadow()
{
    return {.color = asUIColor(0x06162F).withAlphaComponent(0.04), .radius = 6, .offset = {0, 6}, .opacity = 1};
}
