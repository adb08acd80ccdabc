#include "devserver/pictures/PictureDrawing.hpp"

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <numbers>

namespace devserver {

namespace {

constexpr double pi = std::numbers::pi;

struct Colour {
    double r, g, b;
};

constexpr Colour rgb(unsigned hex)
{
    return {((hex >> 16) & 0xFF) / 255.0, ((hex >> 8) & 0xFF) / 255.0, (hex & 0xFF) / 255.0};
}

constexpr Colour kWhite = rgb(0xFFFFFF);
constexpr Colour kBlack = rgb(0x000000);

// `a` moved towards `b` by `amount` (0 to 1).
Colour mixed(Colour a, Colour b, double amount)
{
    return {a.r + (b.r - a.r) * amount, a.g + (b.g - a.g) * amount, a.b + (b.b - a.b) * amount};
}

void setColour(cairo_t* cr, Colour c, double alpha = 1)
{
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

using Pattern = std::unique_ptr<cairo_pattern_t, decltype(&cairo_pattern_destroy)>;

Pattern gradient(double x0, double y0, double x1, double y1,
                 std::initializer_list<std::tuple<double, Colour, double>> stops)
{
    Pattern pattern(cairo_pattern_create_linear(x0, y0, x1, y1), cairo_pattern_destroy);
    for (const auto& [offset, c, alpha] : stops) {
        cairo_pattern_add_color_stop_rgba(pattern.get(), offset, c.r, c.g, c.b, alpha);
    }
    return pattern;
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double radius)
{
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - radius, y + radius, radius, -pi / 2, 0);
    cairo_arc(cr, x + w - radius, y + h - radius, radius, 0, pi / 2);
    cairo_arc(cr, x + radius, y + h - radius, radius, pi / 2, pi);
    cairo_arc(cr, x + radius, y + radius, radius, pi, 3 * pi / 2);
    cairo_close_path(cr);
}

// Roboto Bold from where the fonts-roboto package puts it, opened with FreeType and kept for the
// process (cairo's own font lookup would go through fontconfig, whose caches are never freed);
// without the file, whatever face the system gives for "Roboto".
void useRobotoBold(cairo_t* cr, double size)
{
    static cairo_font_face_t* const face = []() -> cairo_font_face_t* {
        static FT_Library library = nullptr;
        FT_Face roboto = nullptr;
        if (FT_Init_FreeType(&library) != 0 ||
            FT_New_Face(library, "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Bold.ttf", 0, &roboto) != 0) {
            return nullptr;
        }
        return cairo_ft_font_face_create_for_ft_face(roboto, 0);
    }();
    if (face) {
        cairo_set_font_face(cr, face);
    } else {
        cairo_select_font_face(cr, "Roboto", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    }
    cairo_set_font_size(cr, size);
}

// Writes `text` in Roboto Bold, centred on (x, y) by its ink, at `size` or smaller so that it
// fits `maxWidth`.
void centredText(cairo_t* cr, const char* text, double x, double y, double size, double maxWidth)
{
    useRobotoBold(cr, size);
    cairo_text_extents_t ink;
    cairo_text_extents(cr, text, &ink);
    if (ink.width > maxWidth) {
        cairo_set_font_size(cr, size * maxWidth / ink.width);
        cairo_text_extents(cr, text, &ink);
    }
    cairo_move_to(cr, x - ink.width / 2 - ink.x_bearing, y - ink.height / 2 - ink.y_bearing);
    cairo_show_text(cr, text);
}

// --- card faces, on a 981 x 525 design grid ----------------------------------------------
// Three times the app's card of 327 x 175 points, so a face fills it without being stretched.
// The app writes the number and the holder over the lower left, from 85 points down: the chip
// keeps above them and the network mark to the right of them.

constexpr int kCardWidth = 981;
constexpr int kCardHeight = 525;
constexpr double kCardRadius = 36; // the app rounds the face by 12 points
constexpr double kMargin = 72;     // the app's 24 points

struct CardStyle {
    const char* name;
    Colour light, dark; // the body, from the top left to the bottom right
    Colour lines;       // the fine rings of the pattern
    Colour mark;        // the second ring of the network mark
};

const CardStyle kCardStyles[] = {
    {"blue", rgb(0x4C86FF), rgb(0x0A2478), kWhite, rgb(0xFFC44D)},
    {"black", rgb(0x46464D), rgb(0x08080A), rgb(0xD9B25F), rgb(0xD9B25F)},
    {"green", rgb(0x34C28A), rgb(0x0B5A4C), kWhite, rgb(0xFFD166)},
};

void drawChip(cairo_t* cr, double x, double y, double w, double h)
{
    const Colour edge = rgb(0x7A5A1E);
    auto gold = gradient(x, y, x + w, y + h, {{0, rgb(0xF8E3A6), 1}, {0.5, rgb(0xDCB665), 1}, {1, rgb(0xAA8431), 1}});
    roundedRect(cr, x, y, w, h, h * 0.18);
    cairo_set_source(cr, gold.get());
    cairo_fill_preserve(cr);
    setColour(cr, edge, 0.55);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);

    // The contact pads: a centre pad and the lines between the outer ones.
    for (double f : {1.0 / 3, 2.0 / 3}) {
        cairo_move_to(cr, x, y + h * f);
        cairo_line_to(cr, x + w * 0.34, y + h * f);
        cairo_move_to(cr, x + w * 0.66, y + h * f);
        cairo_line_to(cr, x + w, y + h * f);
    }
    cairo_move_to(cr, x + w / 2, y);
    cairo_line_to(cr, x + w / 2, y + h * 0.2);
    cairo_move_to(cr, x + w / 2, y + h * 0.8);
    cairo_line_to(cr, x + w / 2, y + h);
    roundedRect(cr, x + w * 0.34, y + h * 0.2, w * 0.32, h * 0.6, h * 0.1);
    setColour(cr, edge, 0.5);
    cairo_set_line_width(cr, 2.4);
    cairo_stroke(cr);
}

// The contactless sign: three arcs opening to the right of (x, y).
void drawContactless(cairo_t* cr, double x, double y)
{
    cairo_set_line_width(cr, 7);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColour(cr, kWhite, 0.85);
    for (double radius : {18.0, 34.0, 50.0}) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, x, y, radius, -pi / 4, pi / 4);
    }
    cairo_stroke(cr);
}

// The network mark: two linked rings whose right edge is at x, centred on y.
void drawNetworkMark(cairo_t* cr, double x, double y, const CardStyle& style)
{
    const double radius = 38;
    const double right = x - radius - 5;
    const double left = right - radius * 1.2;
    cairo_set_line_width(cr, 11);
    auto ring = [&](double centre, Colour c, double from, double to) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, centre, y, radius, from, to);
        setColour(cr, c, 0.95);
        cairo_stroke(cr);
    };
    ring(left, kWhite, 0, 2 * pi);
    ring(right, style.mark, 0, 2 * pi);
    // The white ring passes over the other at the lower crossing: the two are linked.
    const double crossing = std::atan2(0.8, 0.6);
    ring(left, kWhite, crossing - 0.35, crossing + 0.35);
}

void drawCardFace(cairo_t* cr, const CardStyle& style)
{
    const double w = kCardWidth;
    const double h = kCardHeight;
    cairo_save(cr);
    roundedRect(cr, 0, 0, w, h, kCardRadius);
    cairo_clip(cr);

    auto body = gradient(0, 0, w, h, {{0, style.light, 1}, {1, style.dark, 1}});
    cairo_set_source(cr, body.get());
    cairo_paint(cr);

    // A broad darker wave across the lower half, and fine rings from the bottom right corner.
    cairo_move_to(cr, 0, h * 0.74);
    cairo_curve_to(cr, w * 0.32, h * 0.52, w * 0.6, h * 0.98, w, h * 0.6);
    cairo_line_to(cr, w, h);
    cairo_line_to(cr, 0, h);
    cairo_close_path(cr);
    setColour(cr, kBlack, 0.14);
    cairo_fill(cr);
    cairo_set_line_width(cr, 2.5);
    for (int i = 0; i < 10; ++i) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, w * 1.02, h * 1.08, 170 + i * 40, 0, 2 * pi);
        setColour(cr, style.lines, 0.05 + 0.012 * i);
        cairo_stroke(cr);
    }

    // Light from the top left.
    Pattern sheen(cairo_pattern_create_radial(w * 0.12, -h * 0.25, 0, w * 0.12, -h * 0.25, w * 0.8),
                  cairo_pattern_destroy);
    cairo_pattern_add_color_stop_rgba(sheen.get(), 0, 1, 1, 1, 0.24);
    cairo_pattern_add_color_stop_rgba(sheen.get(), 1, 1, 1, 1, 0);
    cairo_set_source(cr, sheen.get());
    cairo_paint(cr);
    cairo_restore(cr);

    roundedRect(cr, 1.5, 1.5, w - 3, h - 3, kCardRadius - 1.5);
    setColour(cr, kWhite, 0.12);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);

    setColour(cr, kWhite, 0.95);
    useRobotoBold(cr, 46);
    cairo_move_to(cr, kMargin, 104);
    cairo_show_text(cr, "VORLIX");

    drawChip(cr, kMargin, 134, 124, 94);
    drawContactless(cr, kMargin + 124 + 36, 181);
    drawNetworkMark(cr, w - kMargin, h - 90, style);
}

void drawMiniFace(cairo_t* cr, const CardStyle& style)
{
    cairo_scale(cr, 1.0 / 3, 1.0 / 3);
    drawCardFace(cr, style);
}

// The product's card, tilted a little over a soft shadow, on a transparent 750 x 520.
void drawProduct(cairo_t* cr, const CardStyle& style)
{
    const double scale = 600.0 / kCardWidth;
    cairo_translate(cr, 375, 255);
    cairo_rotate(cr, -7 * pi / 180);
    cairo_scale(cr, scale, scale);
    cairo_translate(cr, -kCardWidth / 2.0, -kCardHeight / 2.0);
    for (int i = 0; i < 12; ++i) {
        const double spread = 6.0 * i;
        roundedRect(cr, -spread / 2, 36 - spread / 2, kCardWidth + spread, kCardHeight + spread, kCardRadius + spread / 2);
        setColour(cr, kBlack, 0.028);
        cairo_fill(cr);
    }
    drawCardFace(cr, style);
}

// --- asset icons: 96 x 96 round badges ---------------------------------------------------

struct AssetBadge {
    const char* currency;
    const char* sign;
    Colour colour;
};

const AssetBadge kAssetBadges[] = {
    {"USD", "$", rgb(0x2E9E62)},  {"USDT", "\u20AE", rgb(0x159C94)}, {"EUR", "\u20AC", rgb(0x2D5BD7)},
    {"HKD", "HK$", rgb(0xD6453D)}, {"GBP", "\u00A3", rgb(0x6A4BC4)},  {"CNY", "\u00A5", rgb(0xE5702A)},
};

// Round badges of other pictures: the demo account's photo, the support contacts' icons and the
// icons of the card products' benefits.
const std::pair<const char*, AssetBadge> kOtherBadges[] = {
    {"avatars/demo.png", {"", "D", rgb(0xEBAC01)}},
    {"support/email.png", {"", "@", rgb(0x2D5BD7)}},
    {"support/phone.png", {"", "Tel", rgb(0x2E9E62)}},
    {"support/chat.png", {"", "Hi", rgb(0x6A4BC4)}},
    {"benefits/cashback.png", {"", "%", rgb(0x2E9E62)}},
    {"benefits/abroad.png", {"", "FX", rgb(0x2D5BD7)}},
    {"benefits/lounge.png", {"", "VIP", rgb(0xB08A3E)}},
    {"benefits/support.png", {"", "24h", rgb(0x6A4BC4)}},
    {"benefits/top-up.png", {"", "+", rgb(0x159C94)}},
    {"benefits/no-fee.png", {"", "$0", rgb(0xE5702A)}},
    {"benefits/atm.png", {"", "ATM", rgb(0xD6453D)}},
};

void drawAssetBadge(cairo_t* cr, const AssetBadge& badge)
{
    const double centre = 48;
    auto fill = gradient(0, 0, 0, 96, {{0, mixed(badge.colour, kWhite, 0.22), 1}, {1, mixed(badge.colour, kBlack, 0.18), 1}});
    cairo_arc(cr, centre, centre, 46, 0, 2 * pi);
    cairo_set_source(cr, fill.get());
    cairo_fill(cr);
    cairo_arc(cr, centre, centre, 40, 0, 2 * pi);
    setColour(cr, kWhite, 0.28);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    setColour(cr, kWhite);
    centredText(cr, badge.sign, centre, centre, 50, 56);
}

// --- the table ---------------------------------------------------------------------------

struct DrawnPicture {
    std::string name;
    int width, height;
    std::function<void(cairo_t*)> draw;
};

const std::vector<DrawnPicture>& drawnPictures()
{
    static const std::vector<DrawnPicture> all = [] {
        std::vector<DrawnPicture> pictures;
        for (const CardStyle& style : kCardStyles) {
            pictures.push_back({std::string("cards/") + style.name + ".png", kCardWidth, kCardHeight,
                                [&style](cairo_t* cr) { drawCardFace(cr, style); }});
            pictures.push_back({std::string("cards/") + style.name + "-mini.png", kCardWidth / 3, kCardHeight / 3,
                                [&style](cairo_t* cr) { drawMiniFace(cr, style); }});
        }
        for (const auto& [product, style] : {std::pair{"standard", &kCardStyles[0]}, std::pair{"premium", &kCardStyles[1]},
                                             std::pair{"basic", &kCardStyles[2]}}) {
            pictures.push_back({std::string("products/") + product + ".png", 750, 520,
                                [style](cairo_t* cr) { drawProduct(cr, *style); }});
        }
        for (const AssetBadge& badge : kAssetBadges) {
            pictures.push_back({std::string("assets/") + badge.currency + ".png", 96, 96,
                                [&badge](cairo_t* cr) { drawAssetBadge(cr, badge); }});
        }
        for (const auto& [name, badge] : kOtherBadges) {
            pictures.push_back({name, 96, 96, [&badge = badge](cairo_t* cr) { drawAssetBadge(cr, badge); }});
        }
        return pictures;
    }();
    return all;
}

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length)
{
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

std::string pngOf(const DrawnPicture& picture)
{
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, picture.width, picture.height), cairo_surface_destroy);
    {
        std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(surface.get()), cairo_destroy);
        picture.draw(cr.get());
    }
    std::string png;
    cairo_surface_write_to_png_stream(surface.get(), appendBytes, &png);
    return png;
}

} // namespace

const std::vector<std::string>& drawnPictureNames()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (const auto& picture : drawnPictures()) {
            all.push_back(picture.name);
        }
        return all;
    }();
    return names;
}

bool isEarlierDrawing(std::string_view name, std::string_view bytes)
{
    if (!name.starts_with("cards/")) {
        return false;
    }
    // A PNG starts with its 8-byte signature and then the IHDR chunk: length, type, and the
    // width and height as 4-byte big-endian numbers at offsets 16 and 20.
    if (bytes.size() < 24 || bytes.substr(0, 8) != "\x89PNG\r\n\x1A\n" || bytes.substr(12, 4) != "IHDR") {
        return false;
    }
    const auto number = [&](std::size_t at) {
        std::uint32_t value = 0;
        for (std::size_t i = at; i < at + 4; ++i) {
            value = (value << 8) | static_cast<unsigned char>(bytes[i]);
        }
        return value;
    };
    const std::uint32_t width = number(16);
    const std::uint32_t height = number(20);
    return name.ends_with("-mini.png") ? width == 343 && height == 215 : width == 1029 && height == 645;
}

std::optional<std::string> drawPicture(std::string_view name)
{
    static std::mutex mutex;
    static std::map<std::string, std::string, std::less<>> drawn;
    const auto& all = drawnPictures();
    const auto picture = std::find_if(all.begin(), all.end(), [&](const DrawnPicture& p) { return p.name == name; });
    if (picture == all.end()) {
        return std::nullopt;
    }
    std::lock_guard lock(mutex);
    auto found = drawn.find(name);
    if (found == drawn.end()) {
        found = drawn.emplace(picture->name, pngOf(*picture)).first;
    }
    return found->second;
}

} // namespace devserver
