/*
 * Draws the app's images in code and hands them out by name. standInFor is the way in: its first
 * call has catalogue build a map from image names to StandIn values, each pairing a size in points
 * with a function that draws into a CGContext, and later calls only look names up. Nothing is
 * painted while the map is built. Small marks are glyph functions on a 24 x 24 grid with y growing
 * downwards; icon, badge, tile and statusPicture scale that grid to the wanted size and choose the
 * colours. Larger pictures mostly work in points and build on panel, bankCard and label. The
 * stored functions run after catalogue has returned, so they must hold copies of what they need,
 * not references to its locals.
 */
#include "examples/resource-images/StandIns.hpp"

#include "platform/ui/text/NSAttributedString.hpp"
#include "platform/ui/text/NSParagraphStyle.hpp"
#include "platform/ui/text/TextDrawing.hpp"
#include "platform/ui/text/UIFont.hpp"

#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>

namespace {

// The app's colours: theme blue, text, greys, and the status colours.
const UIColor theme = UIColor::fromRGB(0x0F4CA7);
const UIColor sky = UIColor::fromRGB(0x4A90E2);
const UIColor ink = UIColor::fromRGB(0x201F21);
const UIColor grey = UIColor::fromRGB(0x8E8E93);
const UIColor lightGrey = UIColor::fromRGB(0xC7C7CC);
const UIColor white = UIColor::white();
const UIColor green = UIColor::fromRGB(0x27B683);
const UIColor red = UIColor::fromRGB(0xDB3E5C);
const UIColor orange = UIColor::fromRGB(0xFE8C20);
const UIColor purple = UIColor::fromRGB(0x8032E5);
const UIColor teal = UIColor::fromRGB(0x15AAB3);
const UIColor rose = UIColor::fromRGB(0xC62661);
const UIColor azure = UIColor::fromRGB(0x0180F3);
const UIColor gold = UIColor::fromRGB(0xF5A623);

constexpr double pi = std::numbers::pi;

// --- drawing helpers, on a 24 x 24 design grid ----------------------------------------------

CGStrokeStyle pen(double width)
{
    // Round caps reach half the width past each end point, so glyphs stop short of the grid's
    // edge. A stroke of width 2 ending at x = 19, as in arrowRight, leaves ink up to x = 20.
    CGStrokeStyle style;
    style.lineWidth = width;
    style.lineCap = CGLineCap::round;
    style.lineJoin = CGLineJoin::round;
    return style;
}

CGPath polyline(std::initializer_list<CGPoint> points, bool closed = false)
{
    // The first point starts the path and the others add edges to it. An empty list gives an empty
    // path, and a single point gives a move with no edge.
    CGPath path;
    bool first = true;
    for (CGPoint p : points) {
        if (first) {
            path.moveTo(p);
            first = false;
        } else {
            path.lineTo(p);
        }
    }
    // Closing adds the edge from the last point back to the first. A stroked outline needs it, or
    // that side stays open, as house wants for its roof and walls.
    if (closed) {
        path.closeSubpath();
    }
    return path;
}

void line(CGContext& cg, std::initializer_list<CGPoint> points, const UIColor& c, double width = 2)
{
    cg.stroke(polyline(points), c, pen(width));
}

void ring(CGContext& cg, CGPoint centre, double radius, const UIColor& c, double width = 2)
{
    // The radius runs to the middle of the stroke, not to its outer edge. With radius 10 and width
    // 1.8 the ink reaches 10.9 from the centre, which still fits the grid's half width of 12.
    cg.stroke(CGPath::ellipse({centre.x - radius, centre.y - radius, 2 * radius, 2 * radius}), c, pen(width));
}

void disc(CGContext& cg, CGPoint centre, double radius, const UIColor& c)
{
    cg.fill(CGPath::ellipse({centre.x - radius, centre.y - radius, 2 * radius, 2 * radius}), c);
}

void arc(CGContext& cg, CGPoint centre, double radius, double from, double to, const UIColor& c, double width = 2)
{
    CGPath path;
    // Angles are in radians from the positive x axis and grow clockwise, because y points down.
    // From pi to 2 * pi the arc therefore passes over the top: centre (12, 21) with radius 7, as
    // in person, peaks at y = 14. Moving to the computed start first keeps a stray line from
    // leading into the arc.
    path.moveTo({centre.x + radius * std::cos(from), centre.y + radius * std::sin(from)});
    path.addArc(centre, radius, from, to, true);
    cg.stroke(path, c, pen(width));
}

// Text centred in a rectangle.
void label(CGContext& cg, const std::string& text, const CGRect& rect, const UIFont& font, const UIColor& c)
{
    NSParagraphStyle paragraph;
    paragraph.alignment = NSTextAlignment::center;
    NSAttributedString string(text, {.font = font, .foregroundColor = c, .paragraphStyle = paragraph});
    // Only the width is meant to limit the text here; the measured height is what the next step
    // centres with.
    const CGRect bounds = string.boundingRect({rect.size.width, 0});
    // Half the spare height goes above the text. For a rectangle at y = 4 that is 16 high and text
    // 13 high, top is 4 + 1.5 = 5.5. Text taller than the rectangle gives a negative share and
    // sticks out equally above and below.
    const double top = rect.origin.y + (rect.size.height - bounds.size.height) / 2;
    cg.drawText(string, {rect.origin.x, top, rect.size.width, bounds.size.height}, {});
}

UIFont bold(double size) { return UIFont::systemFont(size, UIFontWeight::bold); }
UIFont medium(double size) { return UIFont::systemFont(size, UIFontWeight::medium); }

// --- glyphs -----------------------------------------------------------------------------------

using Glyph = std::function<void(CGContext&, const UIColor&)>;

// The mark points right at angle 0. With y downwards a positive angle turns it clockwise, so pi /
// 2 points down and pi points left, and one shape serves the forward, down and back arrows.
void chevron(CGContext& cg, const UIColor& c, double angle)
{
    cg.saveGState();
    // The origin moves to the grid's centre before the rotation, so the mark turns on the spot;
    // its points are given relative to that centre. The saved state is restored afterwards so that
    // a caller can go on drawing in plain grid coordinates.
    cg.translateBy(12, 12);
    cg.concatCTM(CGAffineTransform::rotation(angle));
    line(cg, {{-3, -6}, {3, 0}, {-3, 6}}, c, 2.2);
    cg.restoreGState();
}

// half is the length of one arm from the centre: the default 6 spans 6 to 18 on both axes. cross
// uses its value the same way, but along x and y at once, so its arms are longer by a factor of
// about 1.41.
void plus(CGContext& cg, const UIColor& c, double half = 6)
{
    line(cg, {{12 - half, 12}, {12 + half, 12}}, c);
    line(cg, {{12, 12 - half}, {12, 12 + half}}, c);
}

void cross(CGContext& cg, const UIColor& c, double half = 5.5)
{
    line(cg, {{12 - half, 12 - half}, {12 + half, 12 + half}}, c);
    line(cg, {{12 + half, 12 - half}, {12 - half, 12 + half}}, c);
}

void check(CGContext& cg, const UIColor& c, double width = 2.2)
{
    line(cg, {{6.5, 12.5}, {10.5, 16.5}, {17.5, 8}}, c, width);
}

void card(CGContext& cg, const UIColor& c, bool filled = false)
{
    if (filled) {
        cg.fill(CGPath::roundedRect({3, 6, 18, 12}, 2), c);
        cg.fillRect({3, 9, 18, 2.5}, white.withAlphaComponent(0.8));
    } else {
        cg.stroke(CGPath::roundedRect({3, 6, 18, 12}, 2), c, pen(1.8));
        line(cg, {{3.5, 10}, {20.5, 10}}, c, 1.8);
        line(cg, {{6.5, 14.5}, {10, 14.5}}, c, 1.8);
    }
}

void person(CGContext& cg, const UIColor& c, bool filled = false)
{
    if (filled) {
        disc(cg, {12, 8.5}, 4, c);
        // Only the top corners are rounded, which gives shoulders with a flat base at y = 21.
        cg.fill(CGPath::roundedRect({4.5, 14, 15, 7}, 3.5, UIRectCorner::topLeft | UIRectCorner::topRight), c);
        return;
    }
    ring(cg, {12, 8.5}, 3.8, c, 1.8);
    // The half circle is centred on y = 21 and left open below, so just the shoulder line shows,
    // from (5, 21) over (12, 14) to (19, 21).
    arc(cg, {12, 21}, 7, pi, 2 * pi, c, 1.8);
}

void gift(CGContext& cg, const UIColor& c, bool filled = false)
{
    if (filled) {
        cg.fill(CGPath::roundedRect({4, 10, 16, 10}, 1.5), c);
        cg.fill(CGPath::roundedRect({3, 7, 18, 4}, 1), c);
        cg.fillRect({11, 7, 2, 13}, white.withAlphaComponent(0.8));
    } else {
        cg.stroke(CGPath::roundedRect({4.5, 10.5, 15, 9.5}, 1.5), c, pen(1.8));
        cg.stroke(CGPath::roundedRect({3.5, 7, 17, 3.5}, 1), c, pen(1.8));
        line(cg, {{12, 7}, {12, 20}}, c, 1.8);
    }
    // The two loops of the bow are stroked in both forms. Each starts and ends at (12, 7), the
    // middle of the lid's top edge, so the bow stays joined to the box whichever branch ran.
    line(cg, {{12, 7}, {9, 3.5}, {7, 5}, {12, 7}}, c, 1.6);
    line(cg, {{12, 7}, {15, 3.5}, {17, 5}, {12, 7}}, c, 1.6);
}

void wallet(CGContext& cg, const UIColor& c, bool filled = false)
{
    if (filled) {
        cg.fill(CGPath::roundedRect({3, 6, 18, 14}, 2.5), c);
        cg.fill(CGPath::roundedRect({13, 10.5, 8, 5}, 1.5), white.withAlphaComponent(0.85));
    } else {
        cg.stroke(CGPath::roundedRect({3, 6, 18, 14}, 2.5), c, pen(1.8));
        cg.stroke(CGPath::roundedRect({13, 10.5, 8, 5}, 1.5), c, pen(1.8));
    }
    line(cg, {{5, 6}, {15, 3}, {16.5, 6}}, c, 1.6);
}

void document(CGContext& cg, const UIColor& c)
{
    // The edge from (14, 3) to (18, 7) cuts off the top right corner, like a folded page.
    cg.stroke(polyline({{6, 3}, {14, 3}, {18, 7}, {18, 21}, {6, 21}}, true), c, pen(1.8));
    for (double y : {10.0, 13.5, 17.0}) {
        line(cg, {{9, y}, {15, y}}, c, 1.6);
    }
}

void coin(CGContext& cg, const UIColor& c)
{
    ring(cg, {12, 12}, 8.5, c, 1.8);
    // The text rectangle runs from 4 to 20 on both axes, so its middle is the ring's centre at
    // (12, 12). Font sizes are in grid units here and scale with the rest of the glyph.
    label(cg, "$", {4, 4, 16, 16}, bold(11), c);
}

void eye(CGContext& cg, const UIColor& c, bool closed)
{
    CGPath outline;
    outline.moveTo({3, 12});
    // A quadratic curve gets only halfway to its control point. With the ends at y = 12 and the
    // control at 3.5 the upper lid peaks at 7.75, and the lower one mirrors it at 16.25, which
    // leaves room for the iris from 9 to 15.
    outline.quadCurveTo({12, 3.5}, {21, 12});
    outline.quadCurveTo({12, 20.5}, {3, 12});
    cg.stroke(outline, c, pen(1.8));
    ring(cg, {12, 12}, 3, c, 1.8);
    if (closed) {
        line(cg, {{4.5, 19.5}, {19.5, 4.5}}, c, 1.8);
    }
}

void envelope(CGContext& cg, const UIColor& c)
{
    cg.stroke(CGPath::roundedRect({3, 6, 18, 13}, 2), c, pen(1.8));
    line(cg, {{3.8, 7}, {12, 13.5}, {20.2, 7}}, c, 1.8);
}

void padlock(CGContext& cg, const UIColor& c, bool open)
{
    cg.fill(CGPath::roundedRect({5, 11, 14, 10}, 2), c);
    CGPath shackle;
    shackle.moveTo({8, 11});
    shackle.lineTo({8, 8});
    // The shackle goes up the left side and over the top. Closed, the arc ends at (16, 8) and a
    // straight leg takes it down into the body. Open, it stops an eighth of a turn earlier, near
    // (14.8, 5.2), and the leg is left out, so the right end hangs free.
    shackle.addArc({12, 8}, 4, pi, open ? 1.75 * pi : 2 * pi, true);
    if (!open) {
        shackle.lineTo({16, 11});
    }
    cg.stroke(shackle, c, pen(2));
    disc(cg, {12, 15.5}, 1.5, white);
}

void gear(CGContext& cg, const UIColor& c)
{
    cg.saveGState();
    cg.translateBy(12, 12);
    for (int i = 0; i < 8; ++i) {
        // Each tooth starts again from the centred but unrotated state. Without the inner save and
        // restore the turns would add up: the third tooth would stand at 45 + 90 = 135 degrees
        // instead of 90.
        cg.saveGState();
        cg.concatCTM(CGAffineTransform::rotation(i * pi / 4));
        // A tooth covers distances 5.5 to 9.5 from the centre. The ring drawn below, radius 5.8
        // and width 2.2, covers 4.7 to 6.9, so it overlaps the teeth's roots and joins them into
        // one wheel.
        cg.fill(CGPath::roundedRect({-1.8, -9.5, 3.6, 4}, 1), c);
        cg.restoreGState();
    }
    cg.restoreGState();
    ring(cg, {12, 12}, 5.8, c, 2.2);
    ring(cg, {12, 12}, 2, c, 1.6);
}

void headset(CGContext& cg, const UIColor& c)
{
    // The band's ends at (4, 13) and (20, 13) fall inside the two ear pieces, which hide the round
    // caps.
    arc(cg, {12, 13}, 8, pi, 2 * pi, c, 1.8);
    cg.fill(CGPath::roundedRect({3, 12, 4, 7}, 1.5), c);
    cg.fill(CGPath::roundedRect({17, 12, 4, 7}, 1.5), c);
    line(cg, {{19, 19}, {19, 21}, {14, 21}}, c, 1.6);
}

void mobile(CGContext& cg, const UIColor& c)
{
    cg.stroke(CGPath::roundedRect({7, 3, 10, 18}, 2), c, pen(1.8));
    disc(cg, {12, 18}, 1, c);
}

void qrCode(CGContext& cg, const UIColor& c)
{
    for (CGPoint corner : {CGPoint{3, 3}, CGPoint{14, 3}, CGPoint{3, 14}}) {
        // The inset of 0.8 is half the pen width, so the ink fills exactly 7 units from the
        // corner: for (3, 3) the path runs from 3.8 to 9.2 and the ink from 3 to 10. The 2-unit
        // square inside is centred on the same point, 6.5.
        cg.stroke(CGPath::rect({corner.x + 0.8, corner.y + 0.8, 5.4, 5.4}), c, pen(1.6));
        cg.fillRect({corner.x + 2.5, corner.y + 2.5, 2, 2}, c);
    }
    for (CGPoint dot : {CGPoint{14, 14}, CGPoint{18, 14}, CGPoint{16, 16.5}, CGPoint{14, 19}, CGPoint{19, 19}}) {
        cg.fillRect({dot.x, dot.y, 2, 2}, c);
    }
}

void scanFrame(CGContext& cg, const UIColor& c)
{
    line(cg, {{3, 8}, {3, 3}, {8, 3}}, c);
    line(cg, {{16, 3}, {21, 3}, {21, 8}}, c);
    line(cg, {{3, 16}, {3, 21}, {8, 21}}, c);
    line(cg, {{16, 21}, {21, 21}, {21, 16}}, c);
    line(cg, {{6, 12}, {18, 12}}, c);
}

void magnifier(CGContext& cg, const UIColor& c)
{
    ring(cg, {10.5, 10.5}, 6, c, 2);
    // The handle starts about 6.4 units from the lens centre, just past the ring's radius of 6, so
    // the two strokes overlap and no gap shows.
    line(cg, {{15, 15}, {20, 20}}, c, 2.4);
}

void pencil(CGContext& cg, const UIColor& c)
{
    cg.saveGState();
    cg.translateBy(12, 12);
    cg.concatCTM(CGAffineTransform::rotation(pi / 4));
    // The pencil is laid out upright around the origin, with its tip at the bottom, and then
    // turned 45 degrees clockwise, which sends the tip from (0, 9) to the lower left. The body
    // ends at 4 and the tip begins at 5, so a thin gap separates them.
    cg.fill(CGPath::roundedRect({-2.5, -9, 5, 13}, 1), c);
    cg.fill(polyline({{-2.5, 5}, {2.5, 5}, {0, 9}}, true), c);
    cg.restoreGState();
}

void truck(CGContext& cg, const UIColor& c)
{
    cg.fill(CGPath::roundedRect({2, 6, 12, 10}, 1.5), c);
    cg.fill(polyline({{15, 9}, {19, 9}, {22, 12.5}, {22, 16}, {15, 16}}, true), c);
    disc(cg, {6.5, 17.5}, 2.5, c);
    disc(cg, {18, 17.5}, 2.5, c);
    // The hubs go on after the wheels; in the other order the wheels would cover them.
    disc(cg, {6.5, 17.5}, 1, white);
    disc(cg, {18, 17.5}, 1, white);
}

void package(CGContext& cg, const UIColor& c)
{
    cg.stroke(polyline({{12, 3}, {20, 7}, {20, 17}, {12, 21}, {4, 17}, {4, 7}}, true), c, pen(1.8));
    line(cg, {{4.5, 7.2}, {12, 11}, {19.5, 7.2}}, c, 1.8);
    line(cg, {{12, 11}, {12, 20.5}}, c, 1.8);
}

void power(CGContext& cg, const UIColor& c)
{
    // The top of the circle is at -pi / 2, which is the same place as 1.5 * pi. Staying 0.7
    // radians clear of it on both sides leaves a gap of 1.4 radians, about 80 degrees, for the
    // upright bar.
    arc(cg, {12, 13}, 7.5, -pi / 2 + 0.7, 1.5 * pi - 0.7, c, 2.2);
    line(cg, {{12, 3.5}, {12, 11.5}}, c, 2.2);
}

void pause(CGContext& cg, const UIColor& c)
{
    cg.fill(CGPath::roundedRect({7.5, 6, 3.2, 12}, 1.2), c);
    cg.fill(CGPath::roundedRect({13.3, 6, 3.2, 12}, 1.2), c);
}

void shield(CGContext& cg, const UIColor& c)
{
    CGPath path;
    path.moveTo({12, 3});
    path.lineTo({19.5, 6});
    path.lineTo({19.5, 11.5});
    path.quadCurveTo({19, 18}, {12, 21.5});
    path.quadCurveTo({5, 18}, {4.5, 11.5});
    path.lineTo({4.5, 6});
    // Closing draws the last edge, from (4.5, 6) back up to the top point (12, 3).
    path.closeSubpath();
    cg.stroke(path, c, pen(1.8));
    check(cg, c, 1.8);
}

void arrowUp(CGContext& cg, const UIColor& c)
{
    line(cg, {{12, 19}, {12, 5}}, c);
    line(cg, {{6.5, 10.5}, {12, 5}, {17.5, 10.5}}, c);
}

void arrowDown(CGContext& cg, const UIColor& c)
{
    line(cg, {{12, 5}, {12, 19}}, c);
    line(cg, {{6.5, 13.5}, {12, 19}, {17.5, 13.5}}, c);
}

void arrowRight(CGContext& cg, const UIColor& c)
{
    line(cg, {{4, 12}, {19, 12}}, c);
    line(cg, {{13.5, 6.5}, {19, 12}, {13.5, 17.5}}, c);
}

void swapArrows(CGContext& cg, const UIColor& c)
{
    line(cg, {{4, 8.5}, {19, 8.5}}, c);
    line(cg, {{15.5, 5}, {19, 8.5}, {15.5, 12}}, c);
    line(cg, {{20, 15.5}, {5, 15.5}}, c);
    line(cg, {{8.5, 12}, {5, 15.5}, {8.5, 19}}, c);
}

void upDownArrows(CGContext& cg, const UIColor& c)
{
    line(cg, {{8.5, 19}, {8.5, 5}}, c);
    line(cg, {{5, 8.5}, {8.5, 5}, {12, 8.5}}, c);
    line(cg, {{15.5, 5}, {15.5, 19}}, c);
    line(cg, {{12, 15.5}, {15.5, 19}, {19, 15.5}}, c);
}

void circularArrows(CGContext& cg, const UIColor& c)
{
    // Each arc covers 144 degrees, which leaves gaps of 36 degrees at the left and right. The
    // second arc and its head are the first pair turned half a circle about (12, 12): the head's
    // corner (18.2, 6.7) becomes (5.8, 17.3). Change both together to keep the symmetry.
    arc(cg, {12, 12}, 7, pi * 1.1, pi * 1.9, c);
    arc(cg, {12, 12}, 7, pi * 0.1, pi * 0.9, c);
    line(cg, {{16.5, 3.8}, {18.2, 6.7}, {15, 7.2}}, c, 1.8);
    line(cg, {{7.5, 20.2}, {5.8, 17.3}, {9, 16.8}}, c, 1.8);
}

void paperPlane(CGContext& cg, const UIColor& c)
{
    cg.stroke(polyline({{3, 11}, {21, 3.5}, {15, 21}, {11, 13}}, true), c, pen(1.8));
    line(cg, {{11, 13}, {21, 3.5}}, c, 1.8);
}

void shareBox(CGContext& cg, const UIColor& c)
{
    line(cg, {{8, 10}, {5, 10}, {5, 21}, {19, 21}, {19, 10}, {16, 10}}, c, 1.8);
    line(cg, {{12, 15}, {12, 3}}, c, 1.8);
    line(cg, {{8, 7}, {12, 3}, {16, 7}}, c, 1.8);
}

void download(CGContext& cg, const UIColor& c)
{
    line(cg, {{4, 15}, {4, 20}, {20, 20}, {20, 15}}, c, 1.8);
    line(cg, {{12, 3.5}, {12, 15}}, c, 1.8);
    line(cg, {{7.5, 10.5}, {12, 15}, {16.5, 10.5}}, c, 1.8);
}

void copyPages(CGContext& cg, const UIColor& c)
{
    cg.stroke(CGPath::roundedRect({8, 8, 12, 13}, 2), c, pen(1.8));
    // The rear page is an open line that stops before it meets the front page, which starts at (8,
    // 8). Nothing has to be painted out, so the glyph works on any background.
    line(cg, {{5, 16}, {4, 16}, {4, 3}, {16, 3}, {16, 4.5}}, c, 1.8);
}

void picture(CGContext& cg, const UIColor& c)
{
    cg.stroke(CGPath::roundedRect({3, 5, 18, 14}, 2), c, pen(1.8));
    disc(cg, {8.5, 9.5}, 1.8, c);
    // The hills end at y = 18, close to the frame's lower stroke at 19, so they appear to stand on
    // it.
    cg.fill(polyline({{4, 18}, {10, 12}, {13.5, 15.5}, {16, 13}, {20, 17}, {20, 18}}, true), c);
}

void house(CGContext& cg, const UIColor& c)
{
    cg.stroke(polyline({{3.5, 11}, {12, 3.5}, {20.5, 11}}), c, pen(1.8));
    cg.stroke(polyline({{6, 9.5}, {6, 20}, {18, 20}, {18, 9.5}}), c, pen(1.8));
    cg.stroke(CGPath::rect({10, 14, 4, 6}), c, pen(1.6));
}

void idCard(CGContext& cg, const UIColor& c)
{
    cg.stroke(CGPath::roundedRect({2.5, 5, 19, 14}, 2), c, pen(1.8));
    ring(cg, {8, 10.5}, 2, c, 1.6);
    arc(cg, {8, 17}, 3.5, pi, 2 * pi, c, 1.6);
    line(cg, {{13, 10}, {18.5, 10}}, c, 1.6);
    line(cg, {{13, 14}, {17, 14}}, c, 1.6);
}

void personPlus(CGContext& cg, const UIColor& c)
{
    ring(cg, {9, 8.5}, 3.6, c, 1.8);
    arc(cg, {9, 21}, 6.5, pi, 2 * pi, c, 1.8);
    line(cg, {{18.5, 7}, {18.5, 14}}, c, 1.8);
    line(cg, {{15, 10.5}, {22, 10.5}}, c, 1.8);
}

void glyphText(CGContext& cg, const UIColor& c, const std::string& text, double size = 14)
{
    // The text is centred in the whole grid, and size is in grid units. In a 40-point badge a size
    // of 16 comes out at 16 * 0.62 * 40 / 24, about 16.5 points. The text and size come after the
    // colour so that catalogue's g can bind them.
    label(cg, text, {0, 0, 24, 24}, bold(size), c);
}

void question(CGContext& cg, const UIColor& c)
{
    ring(cg, {12, 12}, 9, c, 1.8);
    glyphText(cg, c, "?", 12);
}

void info(CGContext& cg, const UIColor& c)
{
    ring(cg, {12, 12}, 9, c, 1.8);
    glyphText(cg, c, "i", 12);
}

void dots(CGContext& cg, const UIColor& c)
{
    for (double x : {6.0, 12.0, 18.0}) {
        disc(cg, {x, 12}, 1.8, c);
    }
}

void clock(CGContext& cg, const UIColor& c)
{
    ring(cg, {12, 12}, 8.5, c, 1.8);
    line(cg, {{12, 7}, {12, 12}, {15.5, 14}}, c, 1.8);
}

void flag(CGContext& cg, const UIColor& c)
{
    line(cg, {{6, 21}, {6, 3.5}}, c, 1.8);
    // The inward point (15.5, 8) cuts a notch into the flag's free edge.
    cg.fill(polyline({{6.5, 4}, {18.5, 4}, {15.5, 8}, {18.5, 12}, {6.5, 12}}, true), c);
}

void sliders(CGContext& cg, const UIColor& c)
{
    line(cg, {{4, 8}, {20, 8}}, c, 1.8);
    line(cg, {{4, 16}, {20, 16}}, c, 1.8);
    disc(cg, {9, 8}, 2.6, c);
    disc(cg, {15, 16}, 2.6, c);
}

void steps(CGContext& cg, const UIColor& c)
{
    line(cg, {{5, 12}, {19, 12}}, c, 1.6);
    disc(cg, {5, 12}, 2.6, c);
    disc(cg, {12, 12}, 2.6, c);
    ring(cg, {19, 12}, 2.4, c, 1.6);
}

void cardWith(CGContext& cg, const UIColor& c, const std::function<void()>& extra)
{
    // The card goes down first, so whatever extra draws lies over it. extra runs before this
    // function returns, which is why a caller may let it capture the context and colour by
    // reference.
    card(cg, c);
    extra();
}

// --- icon families ----------------------------------------------------------------------------

// A glyph drawn at `side` points.
StandIn icon(double side, Glyph glyph, UIColor colour)
{
    // The glyph and colour are kept inside the returned function, so the result does not depend on
    // the caller's variables.
    return {{side, side}, [glyph = std::move(glyph), colour](CGContext& cg, CGSize size) {
                // One grid unit becomes size / 24 points, and stroke widths scale too: at 16
                // points the factor is about 0.67, and a pen of 2 draws 1.33 points wide. The
                // scale is still in force when the function ends, so anyone drawing more in the
                // same context has to save and restore the state around it.
                cg.scaleBy(size.width / 24, size.height / 24);
                glyph(cg, colour);
            }};
}

// A white glyph on a round badge of `colour` (result pages, wallet actions).
StandIn badge(double side, Glyph glyph, UIColor colour)
{
    return {{side, side}, [glyph = std::move(glyph), colour](CGContext& cg, CGSize size) {
                cg.scaleBy(size.width / 24, size.height / 24);
                disc(cg, {12, 12}, 12, colour);
                // These three steps shrink the glyph about the grid's centre: a point p lands at
                // 12 + (p - 12) * 0.62, so 0 to 24 becomes 4.56 to 19.44. The corners of that
                // square are about 10.5 from the centre, inside the disc's radius of 12. Scaling
                // without the two shifts would pull the glyph towards the top left.
                cg.translateBy(12, 12);
                cg.scaleBy(0.62, 0.62);
                cg.translateBy(-12, -12);
                glyph(cg, white);
            }};
}

// A glyph on a soft square tile (the feature tiles of the free-card and limit screens).
StandIn tile(double side, Glyph glyph, UIColor colour)
{
    return {{side, side}, [glyph = std::move(glyph), colour](CGContext& cg, CGSize size) {
                cg.scaleBy(size.width / 24, size.height / 24);
                // The tile uses the glyph's own colour at 12 percent, so one colour argument sets
                // both and the glyph stays readable on it.
                cg.fill(CGPath::roundedRect({0, 0, 24, 24}, 6), colour.withAlphaComponent(0.12));
                // The glyph shrinks about the centre as in badge, here to 3.6 through 20.4, which
                // leaves an even margin inside the tile.
                cg.translateBy(12, 12);
                cg.scaleBy(0.7, 0.7);
                cg.translateBy(-12, -12);
                glyph(cg, colour);
            }};
}

// A title image: a word set in bold, left-aligned, with a short underline in the theme colour.
StandIn wordmark(CGSize size, std::string word, UIColor colour = ink, UIColor underline = theme)
{
    return {size, [word = std::move(word), colour, underline](CGContext& cg, CGSize s) {
                // This drawing works in points, not on the grid, and takes its proportions from
                // the height: at 24 points the font is 16.8. The text box is raised by 6 percent,
                // 1.44 points, to leave room for the underline.
                NSAttributedString text(word, {.font = bold(s.height * 0.7), .foregroundColor = colour});
                cg.drawText(text, {0, -s.height * 0.06, s.width, s.height}, {});
                // The bar fills the lowest 3 points and is 1.4 times as long as the image is high,
                // 33.6 points for a height of 24, but not longer than the image. Its radius of 1.5
                // is half its height, so the ends are round.
                cg.fill(CGPath::roundedRect({0, s.height - 3, std::min(s.width, s.height * 1.4), 3}, 1.5), underline);
            }};
}

// A picture: a rounded gradient panel with a drawing and a caption.
void panel(CGContext& cg, CGSize s, UIColor from, UIColor to, double radius)
{
    // Only the background is painted here; callers add their drawing and captions on top. The clip
    // gives the gradient its rounded corners, and restoring the state lifts it again so that it
    // does not cut what they draw next.
    cg.saveGState();
    cg.clip(CGPath::roundedRect({0, 0, s.width, s.height}, radius));
    cg.drawLinearGradient({from, to}, {}, {0, 0}, {s.width, s.height});
    cg.restoreGState();
}

// A bank card of width w at (x, y), tilted by `angle`.
void bankCard(CGContext& cg, double x, double y, double w, double angle, UIColor from, UIColor to)
{
    // The height follows from the width: a card 130 wide is 81.9 high. The measures below are
    // fractions of these two, so a card of another width keeps its look.
    const double h = w * 0.63;
    cg.saveGState();
    // The origin goes to the card's centre, turns there and moves back to the corner, so the card
    // tilts about its middle. x and y are thus the top left corner it would have without the tilt.
    cg.translateBy(x + w / 2, y + h / 2);
    cg.concatCTM(CGAffineTransform::rotation(angle));
    cg.translateBy(-w / 2, -h / 2);
    // The plain fill is there to cast the shadow. The gradient is drawn inside a clip along the
    // card's edge, which would cut off a shadow falling outside it.
    cg.setShadow(CGShadow{{0, w * 0.03}, w * 0.08, UIColor::fromWhite(0, 0.25)});
    cg.fill(CGPath::roundedRect({0, 0, w, h}, w * 0.06), from);
    // The shadow is switched off before the gradient and the details, or the chip and the bars
    // would cast shadows of their own.
    cg.setShadow(std::nullopt);
    cg.saveGState();
    cg.clip(CGPath::roundedRect({0, 0, w, h}, w * 0.06));
    cg.drawLinearGradient({from, to}, {}, {0, 0}, {w, h});
    cg.restoreGState();
    cg.fill(CGPath::roundedRect({w * 0.08, h * 0.3, w * 0.16, h * 0.22}, w * 0.02), gold);
    // The four bars start at 0.08, 0.27, 0.46 and 0.65 of the width. Each is 0.15 wide, so the
    // last ends at 0.80.
    for (int i = 0; i < 4; ++i) {
        cg.fill(CGPath::roundedRect({w * (0.08 + i * 0.19), h * 0.66, w * 0.15, h * 0.07}, h * 0.03),
                white.withAlphaComponent(0.8));
    }
    cg.restoreGState();
}

StandIn pictureWith(CGSize size, std::function<void(CGContext&, CGSize)> draw)
{
    // draw gets the context unscaled and works in points unless it scales the context itself. The
    // function's declared parameters also turn a bare lambda into a StandIn, which emplace could
    // not do from a braced list.
    return {size, std::move(draw)};
}

StandIn statusPicture(Glyph glyph, UIColor colour)
{
    return {{64, 64}, [glyph = std::move(glyph), colour](CGContext& cg, CGSize size) {
                cg.scaleBy(size.width / 24, size.height / 24);
                // The pale disc makes a halo from radius 8.5 to 12 around the solid one. The glyph
                // is then halved about the centre to 6 through 18; the corners of that square are
                // 8.49 from the centre, so it just fits the solid disc.
                disc(cg, {12, 12}, 12, colour.withAlphaComponent(0.14));
                disc(cg, {12, 12}, 8.5, colour);
                cg.translateBy(12, 12);
                cg.scaleBy(0.5, 0.5);
                cg.translateBy(-12, -12);
                glyph(cg, white);
            }};
}

std::map<std::string, StandIn> catalogue()
{
    // Binds a glyph function's extra arguments to give a plain Glyph. It is needed even for
    // parameters with defaults, since defaults are lost when a function is passed as a value:
    // g(card, false) must spell out the false. Functions that take just the context and colour,
    // such as paperPlane, are passed directly. The inner lambda copies its captures because it
    // outlives this call.
    auto g = [](auto f, auto... extra) -> Glyph {
        return [=](CGContext& cg, const UIColor& c) { f(cg, c, extra...); };
    };
    // Names are the lookup keys and must be unique: emplace keeps the first entry for a name and
    // silently ignores a second one.
    std::map<std::string, StandIn> m;

    m.emplace("avatar", pictureWith({64, 64}, [](CGContext& cg, CGSize s) {
                  cg.scaleBy(s.width / 24, s.height / 24);
                  disc(cg, {12, 12}, 12, UIColor::fromRGB(0xE3ECF8));
                  cg.saveGState();
                  // The shoulders are a disc centred on the lower edge that reaches down to y =
                  // 33; the circular clip cuts them off along the avatar's rim.
                  cg.clip(CGPath::ellipse({0, 0, 24, 24}));
                  disc(cg, {12, 9.5}, 4.5, sky);
                  disc(cg, {12, 24}, 9, sky);
                  cg.restoreGState();
              }));
    m.emplace("icon_add_round_circle", icon(22, [](CGContext& cg, const UIColor& c) {
                  ring(cg, {12, 12}, 10, c, 1.8);
                  plus(cg, c, 5);
              }, theme));
    // The card-type picker's mark: it fills a whole 85 x 91 cell behind the card picture and
    // its name, so it is a frame round the cell's edge with a small check in the top corner,
    // clear of the caption.
    m.emplace("icon_apply_card_selected", pictureWith({85, 91}, [](CGContext& cg, CGSize s) {
                  cg.fill(CGPath::roundedRect({3, 3, s.width - 6, s.height - 6}, 8), theme.withAlphaComponent(0.06));
                  cg.stroke(CGPath::roundedRect({3, 3, s.width - 6, s.height - 6}, 8), theme, pen(1.5));
                  disc(cg, {s.width - 10, 10}, 7, theme);
                  // Lays the 24-unit grid over the small disc: 14 points wide, starting at (68, 3)
                  // in an 85-point cell, the same square that the disc centred at (75, 10) fills.
                  // The check's pen of 3 comes out 1.75 points wide.
                  cg.translateBy(s.width - 17, 3);
                  cg.scaleBy(14.0 / 24, 14.0 / 24);
                  check(cg, white, 3);
              }));
    m.emplace("icon_apply_gifts", tile(48, g(gift, false), orange));
    m.emplace("icon_apply_progress", tile(48, steps, theme));
    m.emplace("icon_apply_qa", tile(48, question, teal));
    // The card-product page draws it over its dark header picture (black until one loads).
    m.emplace("icon_apply_title", wordmark({64, 24}, "Apply", white, sky));
    m.emplace("icon_arrow", icon(16, g(chevron, 0.0), grey));
    m.emplace("icon_arrow_down", icon(16, g(chevron, pi / 2), grey));
    m.emplace("icon_back", icon(24, g(chevron, pi), ink));
    m.emplace("icon_back_alpha", pictureWith({32, 32}, [](CGContext& cg, CGSize s) {
                  cg.scaleBy(s.width / 24, s.height / 24);
                  disc(cg, {12, 12}, 12, UIColor::fromWhite(0, 0.3));
                  chevron(cg, white, pi);
              }));
    m.emplace("icon_back_gray", icon(24, g(chevron, pi), grey));
    m.emplace("icon_card_deposit", icon(24, [](CGContext& cg, const UIColor& c) {
                  // The disc lies over the card's lower right corner, and the white plus is drawn
                  // after it so that it shows on the disc.
                  cardWith(cg, c, [&] { disc(cg, {18, 17}, 5, c); });
                  line(cg, {{18, 14.5}, {18, 19.5}}, white, 1.6);
                  line(cg, {{15.5, 17}, {20.5, 17}}, white, 1.6);
              }, theme));
    m.emplace("icon_card_free_kyc", tile(48, idCard, theme));
    m.emplace("icon_card_free_poster", pictureWith({343, 200}, [](CGContext& cg, CGSize s) {
                  panel(cg, s, UIColor::fromRGB(0x1D5FD1), UIColor::fromRGB(0x6FA8FF), 16);
                  bankCard(cg, 190, 40, 130, -0.18, UIColor::fromRGB(0x0B2E6B), UIColor::fromRGB(0x2C6BD6));
                  label(cg, "FREE CARD", {20, 52, 170, 40}, bold(28), white);
                  label(cg, "Apply now, pay nothing", {20, 96, 170, 24}, medium(13), white.withAlphaComponent(0.85));
              }));
    m.emplace("icon_card_free_recharge", tile(48, [](CGContext& cg, const UIColor& c) {
                  coin(cg, c);
                  disc(cg, {18.5, 5.5}, 4, c);
                  line(cg, {{18.5, 7.5}, {18.5, 3.5}}, white, 1.4);
                  line(cg, {{16.8, 5.2}, {18.5, 3.5}, {20.2, 5.2}}, white, 1.4);
              }, green));
    m.emplace("icon_card_free_rules", tile(48, document, purple));
    m.emplace("icon_card_title", wordmark({117, 24}, "Cards"));
    m.emplace("icon_checkmark", icon(20, g(check, 2.6), theme));
    m.emplace("icon_close_lightgray", icon(16, g(cross, 6.0), lightGrey));
    m.emplace("icon_code_send", icon(24, paperPlane, theme));
    m.emplace("icon_copy", icon(16, copyPages, grey));
    m.emplace("icon_delete_gray", icon(20, [](CGContext& cg, const UIColor& c) {
                  disc(cg, {12, 12}, 9.5, c);
                  cross(cg, white, 4);
              }, lightGrey));
    m.emplace("icon_deposit_card", icon(24, [](CGContext& cg, const UIColor& c) {
                  card(cg, c);
                  disc(cg, {18, 17}, 5, c);
                  line(cg, {{18, 14.3}, {18, 19.5}}, white, 1.5);
                  line(cg, {{16, 17.6}, {18, 19.6}, {20, 17.6}}, white, 1.5);
              }, theme));
    m.emplace("icon_eye_close", icon(20, g(eye, true), grey));
    m.emplace("icon_eye_open", icon(20, g(eye, false), grey));
    m.emplace("icon_failure", badge(80, g(cross, 5.5), red));
    m.emplace("icon_forget_pwd", pictureWith({120, 120}, [](CGContext& cg, CGSize s) {
                  cg.scaleBy(s.width / 24, s.height / 24);
                  disc(cg, {12, 12}, 12, UIColor::fromRGB(0xE8F0FB));
                  cg.translateBy(2, 2);
                  cg.scaleBy(0.75, 0.75);
                  padlock(cg, theme, false);
                  // This shift and scale add to the ones already in force for the padlock. The
                  // total scale is 0.75 * 0.55, about 0.41, so the disc of radius 10 measures
                  // about 4.1 units on the picture's own grid, with its centre at 13.7.
                  cg.translateBy(9, 9);
                  cg.scaleBy(0.55, 0.55);
                  disc(cg, {12, 12}, 10, orange);
                  glyphText(cg, white, "?", 15);
              }));
    m.emplace("icon_invite_banner", pictureWith({327, 164}, [](CGContext& cg, CGSize s) {
                  panel(cg, s, UIColor::fromRGB(0xFF8A3D), UIColor::fromRGB(0xFFC16B), 14);
                  label(cg, "Invite friends", {18, 40, 180, 34}, bold(24), white);
                  label(cg, "Earn rewards together", {18, 78, 180, 22}, medium(13), white.withAlphaComponent(0.9));
                  // The gift's grid becomes a square of 24 * 4.4 = 105.6 points from (210, 30), to
                  // the right of the captions, which end at x = 198.
                  cg.translateBy(210, 30);
                  cg.scaleBy(4.4, 4.4);
                  gift(cg, white, true);
              }));
    m.emplace("icon_invite_copy", icon(24, copyPages, theme));
    m.emplace("icon_invite_poster", pictureWith({327, 480}, [](CGContext& cg, CGSize s) {
                  panel(cg, s, UIColor::fromRGB(0x0F4CA7), UIColor::fromRGB(0x4A90E2), 16);
                  // A card 207 wide placed at 60 has its centre at 163.5, the middle of the
                  // 327-point poster.
                  bankCard(cg, 60, 70, 207, -0.08, UIColor::fromRGB(0x0B2E6B), UIColor::fromRGB(0x2C6BD6));
                  label(cg, "One card for the world", {20, 250, 287, 36}, bold(22), white);
                  // The bottom quarter stays clear: the invitation card with the real code goes there.
                  label(cg, "Join with my invitation", {20, 290, 287, 22}, medium(14), white.withAlphaComponent(0.85));
              }));
    m.emplace("icon_invite_poster_bg", pictureWith({375, 667}, [](CGContext& cg, CGSize s) {
                  cg.drawLinearGradient({UIColor::fromRGB(0x0B2E6B), UIColor::fromRGB(0x4A90E2)}, {}, {0, 0}, {0, s.height});
                  for (int i = 0; i < 6; ++i) {
                      // The circles step 70 points to the right, while the height cycles through
                      // 120, 280 and 440 and the radius alternates between 30 and 55. The last
                      // one, at x = 390, runs over the right edge of the 375-point picture.
                      disc(cg, {40.0 + i * 70, 120.0 + (i % 3) * 160}, 30 + (i % 2) * 25, white.withAlphaComponent(0.06));
                  }
              }));
    m.emplace("icon_invite_save", icon(24, download, white));
    m.emplace("icon_invite_share", icon(24, shareBox, white));
    m.emplace("icon_invite_title", wordmark({155, 24}, "Invite"));
    m.emplace("icon_kyc_address", tile(48, house, teal));
    // Both sides of the document share the dashed frame, the card and the caption's place, so the
    // two images line up; front picks the details on the card. The card's coordinates are fixed
    // points for the 311 x 196 size, while the frame and caption follow the size passed in.
    auto identity = [](bool front) {
        return pictureWith({311, 196}, [front](CGContext& cg, CGSize s) {
            // The stroke style is built by a lambda called on the spot, so the dashes need no
            // named variable outside the call. Round caps add a point at both ends of a dash, so
            // the pattern of 8 and 6 looks like 10 drawn and 4 clear.
            cg.stroke(CGPath::roundedRect({1, 1, s.width - 2, s.height - 2}, 12), lightGrey, [] {
                CGStrokeStyle dashed = pen(2);
                dashed.dashPattern = {8, 6};
                return dashed;
            }());
            // The left edge of 70 centres the card: (311 - 171) / 2 = 70.
            const CGRect cardRect{70, 34, 171, 108};
            cg.fill(CGPath::roundedRect(cardRect, 8), UIColor::fromRGB(0xE8F0FB));
            if (front) {
                cg.fill(CGPath::roundedRect({84, 52, 44, 56}, 4), UIColor::fromRGB(0xB9CFEE));
                disc(cg, {106, 70}, 9, sky);
                disc(cg, {106, 102}, 15, sky);
                for (double y : {58.0, 74.0, 90.0}) {
                    cg.fill(CGPath::roundedRect({140, y, 86, 6}, 3), UIColor::fromRGB(0xB9CFEE));
                }
            } else {
                cg.fillRect({70, 52, 171, 18}, UIColor::fromRGB(0x8FB0DE));
                for (double y : {86.0, 102.0, 118.0}) {
                    cg.fill(CGPath::roundedRect({84, y, 143, 6}, 3), UIColor::fromRGB(0xB9CFEE));
                }
            }
            label(cg, front ? "ID front side" : "ID back side", {0, 152, s.width, 24}, medium(15), theme);
        });
    };
    m.emplace("icon_kyc_identity_back", identity(false));
    m.emplace("icon_kyc_identity_front", identity(true));
    // Everything is a fraction of side, so the launch picture at 120 points and the app icon at 60
    // show the same mark; the corner radius is 28.8 in one and 14.4 in the other.
    auto logo = [](CGContext& cg, double side) {
        cg.fill(CGPath::roundedRect({0, 0, side, side}, side * 0.24), theme);
        cg.saveGState();
        cg.scaleBy(side / 24, side / 24);
        cg.fill(CGPath::roundedRect({4.5, 7, 15, 10}, 1.8), white);
        cg.fillRect({4.5, 9.5, 15, 2}, theme);
        cg.fill(CGPath::roundedRect({7, 13.5, 4, 1.5}, 0.7), theme);
        cg.restoreGState();
    };
    // logo is captured by copy because it is a local of catalogue, while this drawing runs later.
    m.emplace("icon_launch", pictureWith({120, 120}, [logo](CGContext& cg, CGSize s) { logo(cg, s.width); }));
    // The app icon the information dictionary names (not an image of the catalogue).
    m.emplace("AppIcon60x60", pictureWith({60, 60}, [logo](CGContext& cg, CGSize s) { logo(cg, s.width); }));
    m.emplace("icon_launch_bg", pictureWith({375, 812}, [](CGContext& cg, CGSize s) {
                  cg.drawLinearGradient({UIColor::fromRGB(0xFFFFFF), UIColor::fromRGB(0xDCE8F8)}, {}, {0, 0}, {0, s.height});
              }));
    m.emplace("icon_limit_activity", tile(48, flag, orange));
    m.emplace("icon_limit_adjust", tile(48, sliders, theme));
    m.emplace("icon_limit_edit", icon(16, pencil, theme));
    m.emplace("icon_more", icon(24, dots, ink));
    m.emplace("icon_operation_activate", icon(24, power, theme));
    m.emplace("icon_operation_cvv", icon(24, [](CGContext& cg, const UIColor& c) {
                  cg.stroke(CGPath::roundedRect({3, 6, 18, 12}, 2), c, pen(1.8));
                  for (double x : {8.0, 12.0, 16.0}) {
                      disc(cg, {x, 12}, 1.5, c);
                  }
              }, theme));
    m.emplace("icon_operation_receive", icon(24, package, theme));
    m.emplace("icon_operation_suspended", icon(24, [](CGContext& cg, const UIColor& c) {
                  ring(cg, {12, 12}, 9, c, 1.8);
                  line(cg, {{10, 8.5}, {10, 15.5}}, c, 2);
                  line(cg, {{14, 8.5}, {14, 15.5}}, c, 2);
              }, theme));
    m.emplace("icon_operation_unlock", icon(24, g(padlock, true), theme));
    m.emplace("icon_pending", badge(80, clock, orange));
    m.emplace("icon_profile_code", icon(24, qrCode, ink));
    m.emplace("icon_profile_copy", icon(16, copyPages, grey));
    m.emplace("icon_profile_currency", icon(24, coin, ink));
    m.emplace("icon_profile_customer", icon(24, headset, ink));
    m.emplace("icon_profile_email", icon(24, envelope, ink));
    m.emplace("icon_profile_help", icon(24, question, ink));
    m.emplace("icon_profile_invite", icon(24, personPlus, ink));
    m.emplace("icon_profile_kyc", icon(24, idCard, ink));
    m.emplace("icon_profile_phone", icon(24, mobile, ink));
    // Drawn light on the profile header's navy band, where a dark gear cannot be seen.
    m.emplace("icon_profile_setting", icon(24, gear, white));
    m.emplace("icon_scan_album", pictureWith({44, 44}, [](CGContext& cg, CGSize s) {
                  cg.scaleBy(s.width / 24, s.height / 24);
                  disc(cg, {12, 12}, 12, UIColor::fromWhite(0, 0.35));
                  // The picture glyph shrinks to 16 units and starts at 4, so it ends at 20 and
                  // sits in the middle of the disc.
                  cg.translateBy(4, 4);
                  cg.scaleBy(16.0 / 24, 16.0 / 24);
                  picture(cg, white);
              }));
    m.emplace("icon_scan_code", icon(24, scanFrame, theme));
    // The welcome page's full-screen picture: its texts and buttons are white, so it is dark,
    // with the artwork in the upper half, clear of the texts at the bottom.
    m.emplace("icon_splash", pictureWith({375, 812}, [](CGContext& cg, CGSize s) {
                  cg.drawLinearGradient({UIColor::fromRGB(0x0B2E6B), UIColor::fromRGB(0x031230)}, {}, {0, 0},
                                        {0, s.height});
                  // The large disc reaches down to y = 260 + 140 = 400, just above the middle of
                  // the 812-point picture.
                  disc(cg, {s.width / 2, 260}, 140, UIColor::fromRGB(0x14408F));
                  ring(cg, {s.width / 2, 260}, 112, UIColor::fromRGB(0x2C6BD6), 2);
                  bankCard(cg, 70, 210, 170, -0.22, UIColor::fromRGB(0x1D5FD1), UIColor::fromRGB(0x6FA8FF));
                  // Painted second, so this card overlaps the one before it; its opposite tilt
                  // fans the two out.
                  bankCard(cg, 135, 235, 170, 0.12, UIColor::fromRGB(0xFF8A3D), UIColor::fromRGB(0xFFC16B));
                  disc(cg, {300, 170}, 22, gold);
                  // The text box is centred on the coin: 278 + 22 = 300 and 148 + 22 = 170. The
                  // next coin pairs its disc and label the same way, so move both together.
                  label(cg, "$", {278, 148, 44, 44}, bold(26), white);
                  disc(cg, {80, 350}, 16, green);
                  label(cg, "€", {64, 334, 32, 32}, bold(18), white);
              }));
    // Shown at 260 x 144 on the welcome page.
    m.emplace("icon_splash_text", pictureWith({260, 144}, [](CGContext& cg, CGSize s) {
                  label(cg, "Your money,", {0, 20, s.width, 52}, bold(38), white);
                  label(cg, "worldwide", {0, 72, s.width, 52}, bold(38), gold);
              }));
    m.emplace("icon_square_check", icon(18, [](CGContext& cg, const UIColor& c) {
                  // This box fills 2 to 22. The unchecked one strokes a path from 3 to 21 with a
                  // pen of 1.8, so its ink covers 2.1 to 21.9, and the box hardly changes size
                  // when the state flips.
                  cg.fill(CGPath::roundedRect({2, 2, 20, 20}, 4), c);
                  check(cg, white, 2.6);
              }, theme));
    m.emplace("icon_square_uncheck", icon(18, [](CGContext& cg, const UIColor& c) {
                  cg.stroke(CGPath::roundedRect({3, 3, 18, 18}, 4), c, pen(1.8));
              }, lightGrey));
    m.emplace("icon_status_activate", statusPicture(power, green));
    m.emplace("icon_status_cancelled", statusPicture(g(cross, 5.5), grey));
    m.emplace("icon_status_delivering", statusPicture(truck, orange));
    m.emplace("icon_status_locked", statusPicture(g(padlock, false), rose));
    m.emplace("icon_status_pending_delivery", statusPicture(package, teal));
    m.emplace("icon_status_pending_issure", statusPicture([](CGContext& cg, const UIColor& c) { card(cg, c, true); }, azure));
    m.emplace("icon_status_suspend", statusPicture(pause, purple));
    m.emplace("icon_success", badge(80, g(check, 2.6), green));
    // The tab bar images come in pairs: a grey outline for the normal state and a filled shape in
    // the theme colour for the selected one. The glyph's filled argument is all that differs in
    // the drawing.
    m.emplace("icon_tabbar_card", icon(24, g(card, false), grey));
    m.emplace("icon_tabbar_card_selected", icon(24, g(card, true), theme));
    m.emplace("icon_tabbar_invite", icon(24, g(gift, false), grey));
    m.emplace("icon_tabbar_invite_selected", icon(24, g(gift, true), theme));
    m.emplace("icon_tabbar_profile", icon(24, g(person, false), grey));
    m.emplace("icon_tabbar_profile_selected", icon(24, g(person, true), theme));
    m.emplace("icon_tabbar_wallet", icon(24, g(wallet, false), grey));
    m.emplace("icon_tabbar_wallet_selected", icon(24, g(wallet, true), theme));
    m.emplace("icon_temp_search", icon(20, magnifier, grey));
    m.emplace("icon_to", icon(16, arrowRight, grey));
    m.emplace("icon_update", pictureWith({109, 57}, [](CGContext& cg, CGSize s) {
                  panel(cg, s, UIColor::fromRGB(0x5DA2EA), UIColor::fromRGB(0x0F4CA7), 0);
                  // At scale 1.5 the grid is 36 points wide, so starting 18 points before the
                  // middle centres the arrow in the panel.
                  cg.translateBy(s.width / 2 - 18, s.height / 2 - 18);
                  cg.scaleBy(1.5, 1.5);
                  arrowUp(cg, white);
              }));
    m.emplace("icon_wallet_add", icon(24, [](CGContext& cg, const UIColor& c) {
                  ring(cg, {12, 12}, 9, c, 1.8);
                  plus(cg, c, 4.5);
              }, ink));
    m.emplace("icon_wallet_code", icon(24, qrCode, ink));
    // The wallet's "Transfer" entry: a coloured disc of its neighbours' size, so its title lines
    // up with theirs.
    m.emplace("icon_wallet_cvv", badge(40, paperPlane, green));
    m.emplace("icon_wallet_deposit", badge(40, arrowDown, theme));
    m.emplace("icon_wallet_detail_qa", badge(40, g(glyphText, std::string("?"), 16.0), teal));
    m.emplace("icon_wallet_detail_security", badge(40, shield, green));
    m.emplace("icon_wallet_detail_tocards", badge(40, g(card, false), purple));
    m.emplace("icon_wallet_detail_transfer", badge(40, swapArrows, orange));
    m.emplace("icon_wallet_detail_withdraw", badge(40, arrowUp, theme));
    m.emplace("icon_wallet_exchange_circle", badge(32, circularArrows, theme));
    m.emplace("icon_wallet_exchange_convert", icon(24, upDownArrows, theme));
    m.emplace("icon_wallet_scan", icon(24, scanFrame, ink));
    m.emplace("icon_wallet_title", wordmark({130, 24}, "Wallet"));
    m.emplace("icon_wallet_tocards", badge(40, [](CGContext& cg, const UIColor& c) {
                  card(cg, c);
              }, purple));
    m.emplace("icon_wallet_transfer", badge(40, swapArrows, orange));
    m.emplace("icon_wallet_withdraw_info", icon(16, info, grey));
    // The page-load indicator: 44 frames of an arc turning once round a faint ring, small in
    // the middle of the indicator's 300-point square (its image view scales to fill).
    for (int frame = 0; frame < 44; ++frame) {
        char name[32];
        // The numbers run from 85 to 128, padded to five digits: icon_loading_00085 to
        // icon_loading_00128. Each name takes 18 characters and a terminator, well within the
        // buffer.
        std::snprintf(name, sizeof name, "icon_loading_%05d", 85 + frame);
        // Frame 0 starts at the top, -pi / 2, and frame 11, a quarter of 44, starts at 0, on the
        // right. Frame 43 stops one step of about 8.2 degrees short of a full turn, so going back
        // to frame 0 continues the motion without a repeated frame.
        const double start = 2 * pi * frame / 44 - pi / 2;
        // start is copied into the drawing, so each frame keeps its own angle after the loop has
        // moved on.
        m.emplace(name, pictureWith({300, 300}, [start](CGContext& cg, CGSize s) {
                      const CGPoint centre{s.width / 2, s.height / 2};
                      ring(cg, centre, 18, UIColor::fromRGB(0xE8F0FB), 4);
                      arc(cg, centre, 18, start, start + pi * 0.6, theme, 4);
                  }));
    }
    return m;
}

} // namespace

std::optional<StandIn> standInFor(const std::string& name)
{
    // The map is built on the first call and kept until the program ends; C++ makes sure that this
    // happens once even if several threads call at the same time. The entries copy the colour
    // constants above, so no static initialiser in another file should call this before those are
    // set up.
    static const std::map<std::string, StandIn> all = catalogue();
    // Names are matched exactly, including case, so a key in catalogue has to be spelt just as
    // callers ask for it.
    auto it = all.find(name);
    if (it == all.end()) {
        // An unknown name, the empty one included, gives no value, so callers must test the result
        // before using it.
        return std::nullopt;
    }
    // The caller gets its own copy of the size and drawing function, so changing it does not
    // affect the shared map.
    return it->second;
}
