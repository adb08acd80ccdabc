#include "platform/web/internal/HTMLTableAttributes.hpp"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>

namespace html_page {

bool isTag(const litehtml::element& element, const char* tag)
{
    const char* name = element.get_tagName();
    return name && std::strcmp(name, tag) == 0;
}

std::optional<std::size_t> nonNegativeInteger(std::string_view value, std::size_t most)
{
    std::size_t at = value.find_first_not_of(" \t\n\f\r");
    at = at == std::string_view::npos ? value.size() : at + (value.substr(at).starts_with('+') ? 1 : 0);
    std::size_t number = 0;
    std::size_t digits = 0;
    for (; at < value.size() && value[at] >= '0' && value[at] <= '9'; ++at, ++digits) {
        number = std::min(most, number * 10 + static_cast<std::size_t>(value[at] - '0'));
    }
    return digits ? std::optional<std::size_t>(number) : std::nullopt;
}

namespace {

// A width in pixels as HTML reads it, kept to a width any page may have.
std::optional<long> pixelsOf(std::string_view value)
{
    const auto pixels = nonNegativeInteger(value, 100000);
    return pixels ? std::optional<long>(static_cast<long>(*pixels)) : std::nullopt;
}

// The width of a table's border: its `border` attribute's, 1 when it has one that reads as no
// number, nothing without one.
std::optional<long> borderOf(const litehtml::element& table)
{
    const char* border = table.get_attr("border");
    if (!border) {
        return std::nullopt;
    }
    return pixelsOf(border).value_or(1);
}

// The table a cell is one of: its row's table (through a row group or not).
const litehtml::element* tableOf(const litehtml::element& cell)
{
    auto row = cell.parent();
    if (!row || !isTag(*row, "tr")) {
        return nullptr;
    }
    auto above = row->parent();
    if (above && (isTag(*above, "tbody") || isTag(*above, "thead") || isTag(*above, "tfoot"))) {
        above = above->parent();
    }
    return above && isTag(*above, "table") ? above.get() : nullptr;
}

} // namespace

std::string tableAttributeStyle(const litehtml::element& element)
{
    std::string style;
    if (isTag(element, "table")) {
        if (const auto border = borderOf(element); border && *border > 0) {
            style += "border:" + std::to_string(*border) + "px outset gray;";
        }
        if (const char* spacing = element.get_attr("cellspacing")) {
            if (const auto pixels = pixelsOf(spacing)) {
                style += "border-spacing:" + std::to_string(*pixels) + "px;";
            }
        }
        return style;
    }
    if (!isTag(element, "td") && !isTag(element, "th")) {
        return style;
    }
    const litehtml::element* table = tableOf(element);
    if (!table) {
        return style;
    }
    if (const auto border = borderOf(*table); border && *border > 0) {
        style += "border:1px inset gray;";
    }
    if (const char* padding = table->get_attr("cellpadding")) {
        if (const auto pixels = pixelsOf(padding)) {
            style += "padding:" + std::to_string(*pixels) + "px;";
        }
    }
    return style;
}

} // namespace html_page
