/*
 * Gives the benefit block its default frame, measured from the screen once at creation.
 */
#include "app/card/view/EquityView.hpp"

#include "app/extensions/ScreenConstants.hpp"

EquityView::EquityView() : BaseView(CGRect{0, 0, screenWidth() - 48, 152}) {}
