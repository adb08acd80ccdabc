/*
 * Starts a label chain; its line count of 0 lifts the line limit.
 */
#include "app/extensions/UILabelBuilders.hpp"

Chain<UILabel> makeLabel(const std::string& text, MakeLabelOptions options)
{
    return chain<UILabel>().text(text).font(options.font).textColor(options.color).numOfLines(0);
}
