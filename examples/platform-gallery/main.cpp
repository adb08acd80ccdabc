// platform-gallery <folder>: draws what the platform layer can show (corner radii, borders,
// shadows, gradients, dashed shapes and masks, nine-slice and tinted images, image views, a view
// rendered into an image, labels in English and Chinese, buttons in every state) and writes one
// PNG per page into the folder, for a person to look at. Every sample has a caption saying what
// it should show; the screen pages (a window with a tab bar, a navigation stack two screens deep,
// an alert, an action sheet and a custom sheet popup) show whole windows, without captions; the
// layout pages (LayoutPages.hpp) show views placed by constraints; the list pages (ListPages.hpp)
// show tables and collection views; the input pages (InputPages.hpp) a form being typed into and
// a sheet with a date picker; the component pages (ComponentPages.hpp) the code boxes, the
// carousel and the paging screen with its title bar; the QR pages (QRPages.hpp) QR codes; the
// base pages (BasePages.hpp) the app's screen bases in their tabs and stacks; the amount pages
// (AmountPages.hpp) the app's number pad and amount inputs; the browser pages (BrowserPages.hpp)
// the in-app browser.
#include "examples/common/GalleryPages.hpp"
#include "examples/platform-gallery/AmountPages.hpp"
#include "examples/platform-gallery/BasePages.hpp"
#include "examples/platform-gallery/BrowserPages.hpp"
#include "examples/platform-gallery/ComponentPages.hpp"
#include "examples/platform-gallery/InputPages.hpp"
#include "examples/platform-gallery/LayoutPages.hpp"
#include "examples/platform-gallery/ListPages.hpp"
#include "examples/platform-gallery/QRPages.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/graphics/ImageRenderer.hpp"
#include "platform/ui/core/CAGradientLayer.hpp"
#include "platform/ui/core/CAShapeLayer.hpp"
#include "platform/ui/controllers/PopupPresentationController.hpp"
#include "platform/ui/controllers/UIAlertAction.hpp"
#include "platform/ui/controllers/UIAlertController.hpp"
#include "platform/ui/controllers/UIBarButtonItem.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/controllers/UINavigationBar.hpp"
#include "platform/ui/controllers/UINavigationController.hpp"
#include "platform/ui/controllers/UINavigationItem.hpp"
#include "platform/ui/controllers/UITabBar.hpp"
#include "platform/ui/controllers/UITabBarController.hpp"
#include "platform/ui/controllers/UITabBarItem.hpp"
#include "platform/ui/core/UIView.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/input/UITextField.hpp"

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {

const UIColor kPageColor = UIColor::fromRGB(0xF2F2F7);
const UIColor kInk = UIColor::fromRGB(0x1C1C1E);
const UIColor kAccent = UIColor::fromRGB(0x2E6BE6);
const UIColor kCoral = UIColor::fromRGB(0xF2545B);
const UIColor kMint = UIColor::fromRGB(0x2BB673);
const UIColor kAmber = UIColor::fromRGB(0xF5A623);
const UIColor kViolet = UIColor::fromRGB(0x7B5CFA);

constexpr double kPageWidth = 375;
constexpr double kOutputScale = 2;

std::shared_ptr<UIView> page(double height)
{
    auto root = make<UIView>(CGRect{0, 0, kPageWidth, height});
    root->setBackgroundColor(kPageColor);
    return root;
}

std::shared_ptr<UIView> card(UIView& parent, CGRect frame, const UIColor& color)
{
    auto view = make<UIView>(frame);
    view->setBackgroundColor(color);
    parent.addSubview(view);
    return view;
}

// A grid position: column and row of cells `size` wide, starting below a top margin.
CGRect cell(int column, int row, CGSize size = {100, 100}, double top = 20)
{
    double gap = (kPageWidth - 3 * size.width) / 4;
    return {gap + column * (size.width + gap), top + row * (size.height + 24), size.width, size.height};
}

// A small grey caption centred under a sample's frame.
void caption(UIView& parent, const CGRect& under, const std::string& text, double width = 0)
{
    auto label = make<UILabel>();
    label->setFont(UIFont::systemFont(10));
    label->setTextColor(UIColor::fromWhite(0.35));
    label->setTextAlignment(NSTextAlignment::center);
    label->setNumberOfLines(2);
    label->setText(text);
    double w = width > 0 ? width : std::max(under.width() + 16, 110.0);
    label->setFrame({under.midX() - w / 2, under.maxY() + 3, w, 14});
    parent.addSubview(label);
}

std::shared_ptr<CAGradientLayer> gradient(const CGRect& frame, std::vector<UIColor> colors, CGPoint start = {0.5, 0},
                                          CGPoint end = {0.5, 1})
{
    auto layer = make<CAGradientLayer>();
    layer->setFrame(frame);
    layer->colors = std::move(colors);
    layer->startPoint = start;
    layer->endPoint = end;
    return layer;
}

CGPath star(CGPoint centre, double outer, double inner, int points)
{
    CGPath path;
    for (int i = 0; i < 2 * points; ++i) {
        double angle = -std::numbers::pi / 2 + i * std::numbers::pi / points;
        double r = i % 2 == 0 ? outer : inner;
        CGPoint p{centre.x + r * std::cos(angle), centre.y + r * std::sin(angle)};
        if (i == 0) {
            path.moveTo(p);
        } else {
            path.lineTo(p);
        }
    }
    path.closeSubpath();
    return path;
}

// ---- pages ----

std::shared_ptr<UIView> cornersPage()
{
    auto root = page(400);
    // Radii 0, 8, 24; a circle; only the top corners; only two opposite corners.
    struct Shape {
        double radius;
        CACornerMask corners;
        UIColor color;
    };
    const char* names[] = {"radius 0", "radius 8", "radius 24", "radius 50: a circle", "top corners only",
                           "top left + bottom right"};
    std::vector<Shape> shapes{{0, CACornerMask::all, kAccent},
                              {8, CACornerMask::all, kAccent},
                              {24, CACornerMask::all, kAccent},
                              {50, CACornerMask::all, kCoral},
                              {24, static_cast<CACornerMask>(1 | 2), kMint},
                              {30, static_cast<CACornerMask>(1 | 8), kViolet}};
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        auto view = card(*root, cell(int(i % 3), int(i / 3)), shapes[i].color);
        view->layer()->cornerRadius = shapes[i].radius;
        view->layer()->maskedCorners = shapes[i].corners;
        caption(*root, view->frame(), names[i]);
    }
    // A rounded view clipping its content (a stripe runs across it and is cut at the corners),
    // next to the same view without clipping.
    for (int clip = 0; clip < 2; ++clip) {
        auto holder = card(*root, {40.0 + clip * 170, 280, 120, 80}, kAmber);
        holder->layer()->cornerRadius = 30;
        holder->setClipsToBounds(clip == 1);
        card(*holder, {-20, 6, 160, 20}, kInk);
        caption(*root, holder->frame(), clip ? "clipsToBounds: stripe cut" : "no clipping: stripe overflows", 170);
    }
    return root;
}

std::shared_ptr<UIView> bordersPage()
{
    auto root = page(280);
    double widths[] = {1, 2, 4, 8, 3, 6};
    const char* names[] = {"border 1", "border 2", "border 4", "border 8, radius 20", "border 3, 50% alpha",
                           "border over content"};
    for (int i = 0; i < 6; ++i) {
        auto view = card(*root, cell(i % 3, i / 3), UIColor::white());
        view->layer()->borderWidth = widths[i];
        view->layer()->borderColor = i < 3 ? kInk : (i == 3 ? kCoral : kAccent.withAlphaComponent(0.5));
        view->layer()->cornerRadius = i < 3 ? 0 : 20;
        if (i == 5) {
            // The border is drawn over the content: the stripe passes under it.
            card(*view, {0, 40, 100, 20}, kMint);
        }
        caption(*root, view->frame(), names[i]);
    }
    return root;
}

std::shared_ptr<UIView> shadowsPage()
{
    auto root = page(440);
    struct Look {
        double radius, offsetX, offsetY, opacity, corner;
        UIColor color;
    };
    std::vector<Look> looks{{4, 0, 2, 0.2, 12, UIColor::black()},  {12, 0, 8, 0.35, 12, UIColor::black()},
                            {0, 6, 6, 0.6, 0, UIColor::black()},   {10, 0, 6, 0.6, 20, kAccent},
                            {3, 0, -3, 0.5, 8, UIColor::black()},  {16, 0, 0, 0.5, 50, kCoral}};
    const char* names[] = {"radius 4, y 2, 20%", "radius 12, y 8, 35%", "radius 0, (6, 6): hard",
                           "blue, radius 10", "default offset (0, -3): up", "radius 16 round, coral"};
    for (std::size_t i = 0; i < looks.size(); ++i) {
        const Look& l = looks[i];
        auto view = card(*root, cell(int(i % 3), int(i / 3), {90, 90}, 30).offsetBy(0, i / 3 * 24.0), UIColor::white());
        view->layer()->cornerRadius = l.corner;
        view->layer()->shadowColor = l.color;
        view->layer()->shadowRadius = l.radius;
        view->layer()->shadowOffset = {l.offsetX, l.offsetY};
        view->layer()->shadowOpacity = static_cast<float>(l.opacity);
        caption(*root, view->frame().offsetBy(0, 10), names[i]);
    }
    // A shadow path under a view without a background: an oval shadow at its foot.
    auto floating = card(*root, {40, 320, 100, 80}, UIColor::clear());
    floating->setBackgroundColor(std::nullopt);
    floating->layer()->shadowPath = CGPath::ellipse({10, 66, 80, 14});
    floating->layer()->shadowOpacity = 0.5;
    floating->layer()->shadowRadius = 5;
    floating->layer()->shadowOffset = {0, 0};
    auto ball = card(*floating, {25, 5, 50, 50}, kAmber);
    ball->layer()->cornerRadius = 25;
    caption(*root, floating->frame(), "shadowPath: an oval, no background", 170);
    // masksToBounds hides the shadow, as on the phone.
    auto clipped = card(*root, {230, 320, 100, 80}, UIColor::white());
    clipped->layer()->cornerRadius = 12;
    clipped->layer()->shadowOpacity = 0.6;
    clipped->layer()->shadowRadius = 8;
    clipped->setClipsToBounds(true);
    caption(*root, clipped->frame(), "masksToBounds hides the shadow", 170);
    return root;
}

std::shared_ptr<UIView> gradientsPage()
{
    auto root = page(280);
    struct Sample {
        std::vector<UIColor> colors;
        std::vector<CGFloat> locations;
        CGPoint start, end;
        double corner;
    };
    std::vector<Sample> samples{
        {{kAccent, kViolet}, {}, {0.5, 0}, {0.5, 1}, 0},                       // default: top to bottom
        {{kCoral, kAmber}, {}, {0, 0.5}, {1, 0.5}, 0},                         // left to right
        {{kMint, kAccent}, {}, {0, 0}, {1, 1}, 0},                             // diagonal
        {{kInk, kCoral, kAmber}, {0, 0.2, 1}, {0.5, 0}, {0.5, 1}, 16},          // three stops
        {{kViolet, kViolet.withAlphaComponent(0)}, {}, {0, 0.5}, {1, 0.5}, 16}, // to transparent
        {{UIColor::white(), kAccent}, {0.5, 0.5}, {0.5, 0}, {0.5, 1}, 50},    // hard edge, round
    };
    const char* names[] = {"default: top to bottom", "left to right", "diagonal", "3 stops at 0, 0.2, 1",
                           "to transparent", "hard edge, clipped round"};
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const Sample& s = samples[i];
        auto holder = card(*root, cell(int(i % 3), int(i / 3)), UIColor::clear());
        holder->setBackgroundColor(std::nullopt);
        holder->layer()->cornerRadius = s.corner;
        holder->setClipsToBounds(s.corner > 0);
        if (i == 4) {
            // Over a checker so that the fade to transparent shows.
            for (int y = 0; y < 5; ++y) {
                for (int x = 0; x < 5; ++x) {
                    if ((x + y) % 2 == 0) {
                        card(*holder, {x * 20.0, y * 20.0, 20, 20}, UIColor::fromWhite(0.8));
                    }
                }
            }
        }
        auto layer = gradient({0, 0, 100, 100}, s.colors, s.start, s.end);
        layer->locations = s.locations;
        holder->layer()->addSublayer(layer);
        caption(*root, holder->frame(), names[i]);
    }
    return root;
}

std::shared_ptr<UIView> shapesPage()
{
    auto root = page(400);
    // A dashed rounded box (an upload area), a dotted line with round caps, a progress ring.
    auto dashedBox = make<CAShapeLayer>();
    dashedBox->setFrame(cell(0, 0));
    dashedBox->path = CGPath::roundedRect({1, 1, 98, 98}, 12);
    dashedBox->fillColor = kAccent.withAlphaComponent(0.08);
    dashedBox->strokeColor = kAccent;
    dashedBox->lineWidth = 2;
    dashedBox->lineDashPattern = {8, 5};
    root->layer()->addSublayer(dashedBox);

    auto dotted = make<CAShapeLayer>();
    dotted->setFrame(cell(1, 0));
    CGPath line;
    line.moveTo({5, 20});
    line.lineTo({95, 20});
    line.moveTo({5, 50});
    line.lineTo({95, 50});
    line.moveTo({5, 80});
    line.lineTo({95, 80});
    dotted->path = line;
    dotted->strokeColor = kInk;
    dotted->lineWidth = 4;
    dotted->lineCap = CGLineCap::round;
    dotted->lineDashPattern = {0.01, 10};
    root->layer()->addSublayer(dotted);
    auto dashes = make<CAShapeLayer>();
    dashes->setFrame(cell(1, 0));
    CGPath middle;
    middle.moveTo({5, 65});
    middle.lineTo({95, 65});
    dashes->path = middle;
    dashes->strokeColor = kCoral;
    dashes->lineWidth = 3;
    dashes->lineDashPattern = {12, 4, 2, 4};
    root->layer()->addSublayer(dashes);

    auto track = make<CAShapeLayer>();
    track->setFrame(cell(2, 0));
    track->path = CGPath::ellipse({10, 10, 80, 80});
    track->fillColor = std::nullopt;
    track->strokeColor = UIColor::fromWhite(0.85);
    track->lineWidth = 10;
    root->layer()->addSublayer(track);
    auto arc = make<CAShapeLayer>();
    arc->setFrame(cell(2, 0));
    CGPath progress;
    progress.addArc({50, 50}, 40, -std::numbers::pi / 2, std::numbers::pi * 0.9, true);
    arc->path = progress;
    arc->fillColor = std::nullopt;
    arc->strokeColor = kMint;
    arc->lineWidth = 10;
    arc->lineCap = CGLineCap::round;
    root->layer()->addSublayer(arc);
    caption(*root, cell(0, 0), "dashes 8-5, rounded");
    caption(*root, cell(1, 0), "round-cap dots; dash-dot");
    caption(*root, cell(2, 0), "ring: round-capped arc");

    // Even-odd and non-zero stars; a bevelled, a round-joined and a mitred zigzag.
    for (int rule = 0; rule < 2; ++rule) {
        auto shape = make<CAShapeLayer>();
        shape->setFrame(cell(rule, 1));
        CGPath path = star({50, 50}, 48, 20, 5);
        // A second, inner loop the same way round: a hole only for even-odd.
        CGPath inner = star({50, 50}, 14, 6, 5);
        for (const auto& e : inner.elements()) {
            if (e.op == CGPath::Op::moveTo) {
                path.moveTo(e.points[0]);
            } else if (e.op == CGPath::Op::lineTo) {
                path.lineTo(e.points[0]);
            } else if (e.op == CGPath::Op::close) {
                path.closeSubpath();
            }
        }
        shape->path = path;
        shape->fillColor = kAmber;
        shape->fillRule = rule == 0 ? CAShapeLayerFillRule::nonZero : CAShapeLayerFillRule::evenOdd;
        shape->strokeColor = kInk;
        shape->lineWidth = 1.5;
        shape->lineJoin = CGLineJoin::round;
        root->layer()->addSublayer(shape);
    }
    auto zigzags = make<UIView>(cell(2, 1));
    root->addSubview(zigzags);
    CGLineJoin joins[] = {CGLineJoin::miter, CGLineJoin::round, CGLineJoin::bevel};
    for (int j = 0; j < 3; ++j) {
        auto z = make<CAShapeLayer>();
        z->setFrame({0, j * 33.0, 100, 33});
        CGPath path;
        path.moveTo({10, 26});
        path.lineTo({30, 8});
        path.lineTo({50, 26});
        path.lineTo({70, 8});
        path.lineTo({90, 26});
        z->path = path;
        z->fillColor = std::nullopt;
        z->strokeColor = kViolet;
        z->lineWidth = 7;
        z->lineJoin = joins[j];
        zigzags->layer()->addSublayer(z);
    }
    caption(*root, cell(0, 1), "non-zero: filled");
    caption(*root, cell(1, 1), "even-odd: a hole");
    caption(*root, cell(2, 1), "joins: miter, round, bevel");

    // Masks: a gradient square cut to a star; a photo-like stripe pattern fading out through a
    // gradient mask (only the mask's alpha counts).
    auto starred = make<UIView>(cell(0, 2));
    starred->layer()->addSublayer(gradient({0, 0, 100, 100}, {kCoral, kViolet}, {0, 0}, {1, 1}));
    auto starMask = make<CAShapeLayer>();
    starMask->setFrame({0, 0, 100, 100});
    starMask->path = star({50, 52}, 50, 22, 5);
    starred->layer()->mask = starMask;
    root->addSubview(starred);

    auto faded = make<UIView>(CGRect{145, cell(0, 2).minY(), 210, 100});
    for (int i = 0; i < 14; ++i) {
        card(*faded, {i * 15.0, 0, 15, 100}, i % 2 == 0 ? kAccent : kMint);
    }
    faded->layer()->mask =
        gradient({0, 0, 210, 100}, {UIColor::black(), UIColor::black().withAlphaComponent(0)}, {0, 0.5}, {1, 0.5});
    root->addSubview(faded);
    caption(*root, starred->frame(), "masked by a star", 100);
    caption(*root, faded->frame(), "faded by a gradient mask");
    return root;
}

// A small rounded "bubble" drawn from one colour, with a darker rim: 30 × 30 points.
std::shared_ptr<UIImage> bubble(const UIColor& color)
{
    return graphics::renderImage({30, 30}, kOutputScale, [&](CGContext& cg) {
        cg.fill(CGPath::roundedRect({0, 0, 30, 30}, 10), color);
        CGStrokeStyle rim;
        rim.lineWidth = 2;
        cg.stroke(CGPath::roundedRect({1, 1, 28, 28}, 9), UIColor::fromWhite(0, 0.35), rim);
        cg.fillRect({8, 6, 14, 3}, UIColor::fromWhite(1, 0.6)); // a highlight that must not stretch oddly
    });
}

// A check mark icon on transparent ground: its colours do not matter once it is a template.
std::shared_ptr<UIImage> checkIcon()
{
    return graphics::renderImage({32, 32}, kOutputScale, [](CGContext& cg) {
        cg.fill(CGPath::ellipse({1, 1, 30, 30}), UIColor::red());
        CGPath mark;
        mark.moveTo({9, 16.5});
        mark.lineTo({14, 21.5});
        mark.lineTo({23.5, 11});
        CGStrokeStyle style;
        style.lineWidth = 3.5;
        style.lineCap = CGLineCap::round;
        style.lineJoin = CGLineJoin::round;
        cg.setBlendMode(CGBlendMode::clear); // cut the mark out of the disc
        cg.stroke(mark, UIColor::black(), style);
    });
}

// A 4:3 picture: sky, sun and hill.
std::shared_ptr<UIImage> landscape()
{
    return graphics::renderImage({80, 60}, kOutputScale, [](CGContext& cg) {
        cg.saveGState();
        cg.clip(CGPath::rect({0, 0, 80, 60}));
        cg.drawLinearGradient({UIColor::fromRGB(0x7CC4FF), UIColor::fromRGB(0xE6F4FF)}, {}, {0, 0}, {0, 60});
        cg.restoreGState();
        cg.fill(CGPath::ellipse({52, 8, 16, 16}), kAmber);
        cg.fill(CGPath::ellipse({-20, 38, 120, 50}), kMint);
        CGStrokeStyle frame;
        frame.lineWidth = 2;
        cg.stroke(CGPath::rect({1, 1, 78, 58}), kInk, frame);
    });
}

std::shared_ptr<UIView> imagesPage()
{
    auto root = page(660);
    auto add = [&](std::shared_ptr<UIImage> image, CGRect frame) {
        auto view = make<UIImageView>(frame);
        view->setImage(std::move(image));
        root->addSubview(view);
        return view;
    };
    // Nine slices: the bubble as drawn, stretched without caps (corners and rim smeared), and
    // with caps of 12 points at several sizes (corners and rim stay crisp; the highlight, which
    // crosses the caps, stretches with the top edge).
    auto plain = bubble(kCoral);
    auto capped = plain->resizableImage({12, 12, 12, 12}, UIImage::ResizingMode::stretch);
    caption(*root, add(plain, {20, 20, 30, 30})->frame(), "30 × 30 image", 70);
    caption(*root, add(plain, {70, 20, 120, 60})->frame(), "stretched whole: smeared");
    caption(*root, add(capped, {210, 20, 145, 60})->frame(), "caps 12: crisp corners");
    caption(*root, add(capped, {20, 112, 335, 44})->frame(), "the same image, 335 × 44");
    caption(*root, add(bubble(kAccent)->resizableImage({12, 12, 12, 12}, UIImage::ResizingMode::tile), {20, 180, 60, 110})
                       ->frame(),
            "tile: stretched", 100);
    caption(*root, add(bubble(kMint)->resizableImage({12, 12, 12, 12}), {100, 180, 120, 110})->frame(),
            "caps 12, 120 × 110");
    // The app's button and bar backgrounds: 10 × 10 of one colour, quarter caps, stretched.
    auto swatch = graphics::renderImage({10, 10}, kOutputScale, [](CGContext& cg) { cg.fillRect({0, 0, 10, 10}, kViolet); });
    caption(*root, add(swatch->resizableImage({2.5, 2.5, 2.5, 2.5}), {240, 180, 115, 110})->frame(),
            "one colour, 10 × 10, caps 2.5");

    // A template icon in its views' tint colours (its own red is never seen), one inheriting
    // the tint of its superview; then the icon tinted into a new image.
    auto icon = checkIcon();
    auto templ = icon->withRenderingMode(UIImage::RenderingMode::alwaysTemplate);
    auto tinted = make<UIView>(CGRect{20, 330, 335, 40});
    tinted->setTintColor(kViolet);
    root->addSubview(tinted);
    const char* tintNames[] = {"original", "tint blue", "tint green", "tint amber", "inherited", "tinted copy"};
    std::vector<std::optional<UIColor>> tints{std::nullopt, kAccent, kMint, kAmber, std::nullopt};
    for (std::size_t i = 0; i < 6; ++i) {
        auto view = make<UIImageView>(i == 0 ? icon : (i == 5 ? icon->withTintColor(kCoral) : templ));
        view->setFrame({i * 58.0 + 8, 0, 32, 32});
        if (i < tints.size() && tints[i]) {
            view->setTintColor(tints[i]);
        }
        tinted->addSubview(view);
        caption(*tinted, view->frame(), tintNames[i], 56);
    }

    // Content modes of a 4:3 picture in frames of 100 × 90 (outlined, clipped).
    auto picture = landscape();
    UIViewContentMode modes[] = {UIViewContentMode::scaleToFill, UIViewContentMode::scaleAspectFit,
                                 UIViewContentMode::scaleAspectFill, UIViewContentMode::center,
                                 UIViewContentMode::topLeft,        UIViewContentMode::bottom};
    const char* modeNames[] = {"scaleToFill", "scaleAspectFit", "scaleAspectFill", "center", "topLeft", "bottom"};
    for (int i = 0; i < 6; ++i) {
        CGRect frame = cell(i % 3, i / 3, {100, 90}, 410);
        auto view = make<UIImageView>(frame);
        view->setImage(picture);
        view->contentMode = modes[i];
        view->setClipsToBounds(true);
        view->setBackgroundColor(UIColor::white());
        view->layer()->borderWidth = 1;
        view->layer()->borderColor = kCoral;
        root->addSubview(view);
        caption(*root, frame, modeNames[i]);
    }
    return root;
}

// A card built of views, to be rendered into an image.
std::shared_ptr<UIView> sampleCard()
{
    auto cardView = make<UIView>(CGRect{0, 0, 160, 100});
    cardView->layer()->cornerRadius = 14;
    cardView->setClipsToBounds(true);
    cardView->layer()->addSublayer(gradient({0, 0, 160, 100}, {kAccent, kViolet}, {0, 0}, {1, 1}));
    auto chip = card(*cardView, {16, 30, 26, 20}, kAmber);
    chip->layer()->cornerRadius = 4;
    for (int i = 0; i < 4; ++i) {
        auto digits = card(*cardView, {16 + i * 34.0, 68, 26, 8}, UIColor::fromWhite(1, 0.8));
        digits->layer()->cornerRadius = 4;
    }
    auto logo = card(*cardView, {118, 14, 28, 28}, UIColor::fromWhite(1, 0.3));
    logo->layer()->cornerRadius = 14;
    logo->layer()->borderWidth = 2;
    logo->layer()->borderColor = UIColor::white();
    return cardView;
}

std::shared_ptr<UIView> snapshotPage()
{
    auto root = page(390);
    // Left: the live view tree. The others: its image (rendered at the device scale) drawn again
    // at full size, at half size, turned with a shadow, after a JPEG round trip at low quality
    // (transparent corners turn black: JPEG has no alpha), and at 40% alpha.
    auto live = sampleCard();
    live->setFrame({20, 20, 160, 100});
    root->addSubview(live);
    caption(*root, live->frame(), "live views");

    auto snapshot = graphics::renderView(*sampleCard());
    auto full = make<UIImageView>(snapshot);
    full->setFrame({195, 20, 160, 100});
    root->addSubview(full);
    caption(*root, full->frame(), "its image, drawn again");

    auto half = make<UIImageView>(snapshot);
    half->setFrame({20, 170, 80, 50});
    root->addSubview(half);
    caption(*root, half->frame(), "half size", 90);

    auto turned = make<UIImageView>(snapshot);
    turned->setFrame({125, 160, 112, 70});
    turned->setTransform(CGAffineTransform::rotation(-0.2));
    turned->layer()->shadowOpacity = 0.4;
    turned->layer()->shadowRadius = 6;
    turned->layer()->shadowOffset = {0, 4};
    root->addSubview(turned);
    caption(*root, turned->frame().offsetBy(0, 4), "turned, with a shadow");

    auto jpeg = snapshot->jpegData(0.15);
    auto decoded = jpeg ? UIImage::fromData(*jpeg, snapshot->scale()) : nullptr;
    auto roundTrip = make<UIImageView>(decoded);
    roundTrip->setFrame({260, 170, 96, 60});
    root->addSubview(roundTrip);
    caption(*root, roundTrip->frame(), "JPEG at quality 0.15");

    auto faded = make<UIImageView>(snapshot);
    faded->setFrame({20, 270, 160, 100});
    faded->setAlpha(0.4);
    root->addSubview(faded);
    caption(*root, faded->frame(), "alpha 0.4");
    return root;
}

// A label of `width` showing `text` in at most `lines` lines (0: all), sized to fit, framed by
// a light box so that its bounds show.
std::shared_ptr<UILabel> sampleLabel(UIView& parent, CGPoint origin, double width, const std::string& text, int lines,
                                     NSLineBreakMode mode = NSLineBreakMode::byTruncatingTail)
{
    auto label = make<UILabel>();
    label->setFont(UIFont::systemFont(14));
    label->setTextColor(kInk);
    label->setNumberOfLines(lines);
    label->setLineBreakMode(mode);
    label->setText(text);
    CGSize fitted = label->sizeThatFits({width, 10000});
    label->setFrame({origin.x, origin.y, width, std::ceil(fitted.height)});
    label->setBackgroundColor(UIColor::white());
    label->layer()->borderWidth = 0.5;
    label->layer()->borderColor = UIColor::fromWhite(0.75);
    parent.addSubview(label);
    return label;
}

std::shared_ptr<UIView> labelsPage()
{
    auto root = page(560);
    const std::string english =
        "Your card is frozen. Unfreeze it to pay online and in shops again, or order a new one.";
    const std::string chinese = "您的卡已冻结。解冻后即可再次在网上和商店付款，或者申请一张新卡。";
    double y = 20;
    const char* lineNames[] = {"1 line, truncated at the tail", "2 lines, the second truncated",
                               "unlimited lines (numberOfLines 0)"};
    int lineCounts[] = {1, 2, 0};
    for (int i = 0; i < 3; ++i) {
        auto en = sampleLabel(*root, {20, y}, 160, english, lineCounts[i]);
        auto zh = sampleLabel(*root, {195, y}, 160, chinese, lineCounts[i]);
        double bottom = std::max(en->frame().maxY(), zh->frame().maxY());
        caption(*root, {20, bottom, 335, 0}, lineNames[i], 335);
        y = bottom + 30;
    }
    // Where a single line is cut.
    struct Mode {
        NSLineBreakMode mode;
        const char* name;
    };
    for (Mode m : {Mode{NSLineBreakMode::byTruncatingHead, "truncating head"},
                   Mode{NSLineBreakMode::byTruncatingMiddle, "truncating middle"},
                   Mode{NSLineBreakMode::byClipping, "clipping"}}) {
        auto en = sampleLabel(*root, {20, y}, 160, english, 1, m.mode);
        sampleLabel(*root, {195, y}, 160, chinese, 1, m.mode);
        caption(*root, {20, en->frame().maxY(), 335, 0}, m.name, 335);
        y = en->frame().maxY() + 30;
    }
    // Alignment, and attributed text with its own fonts and colours.
    NSTextAlignment alignments[] = {NSTextAlignment::left, NSTextAlignment::center, NSTextAlignment::right};
    for (int i = 0; i < 3; ++i) {
        auto label = sampleLabel(*root, {20, y}, 335, i == 1 ? "居中 Centred" : (i == 0 ? "Left 左对齐" : "Right 右对齐"), 1);
        label->setTextAlignment(alignments[i]);
        y = label->frame().maxY() + 6;
    }
    caption(*root, {20, y - 6, 335, 0}, "left, centre, right", 335);
    y += 24;
    NSMutableAttributedString amount("Balance ", {.font = UIFont::systemFont(15), .foregroundColor = UIColor::fromWhite(0.4)});
    amount.append(NSAttributedString("1,234.56", {.font = UIFont::boldSystemFont(24), .foregroundColor = kInk}));
    amount.append(NSAttributedString(" USD", {.font = UIFont::systemFont(15, UIFontWeight::medium), .foregroundColor = kAccent}));
    amount.append(NSAttributedString("  余额", {.font = UIFont::font("PingFangSC-Regular", 15).value_or(UIFont::systemFont(15)),
                                               .foregroundColor = kCoral, .underlineStyle = NSUnderlineStyle::single}));
    auto rich = make<UILabel>(CGRect{20, y, 335, 36});
    rich->setAttributedText(amount);
    rich->setBackgroundColor(UIColor::white());
    root->addSubview(rich);
    caption(*root, rich->frame(), "attributed: fonts, colours, underline", 335);
    return root;
}

// A background image for buttons: a rounded rectangle of one colour, stretchable.
std::shared_ptr<UIImage> buttonBackground(const UIColor& color)
{
    return graphics::renderImage({20, 20}, kOutputScale, [&](CGContext& cg) {
               cg.fill(CGPath::roundedRect({0, 0, 20, 20}, 8), color);
           })
        ->resizableImage({9, 9, 9, 9}, UIImage::ResizingMode::stretch);
}

std::shared_ptr<UIView> buttonsPage()
{
    auto root = page(450);
    auto icon = checkIcon();
    auto templ = icon->withRenderingMode(UIImage::RenderingMode::alwaysTemplate);
    struct Row {
        const char* name;
        std::function<void(UIButton&)> apply;
    };
    std::vector<Row> rows{{"normal", [](UIButton&) {}},
                          {"highlighted", [](UIButton& b) { b.setHighlighted(true); }},
                          {"selected", [](UIButton& b) { b.setSelected(true); }},
                          {"disabled", [](UIButton& b) { b.setEnabled(false); }}};
    double y = 20;
    for (const Row& row : rows) {
        // A filled button with per-state backgrounds and title colours.
        auto filled = make<UIButton>(UIButtonType::custom, CGRect{20, y, 110, 44});
        filled->setBackgroundImage(buttonBackground(kAccent), UIControlState::normal);
        filled->setBackgroundImage(buttonBackground(UIColor::fromRGB(0x1D4FB8)), UIControlState::highlighted);
        filled->setBackgroundImage(buttonBackground(kMint), UIControlState::selected);
        filled->setBackgroundImage(buttonBackground(UIColor::fromWhite(0.82)), UIControlState::disabled);
        filled->setTitle("Continue", UIControlState::normal);
        filled->setTitle("Selected", UIControlState::selected);
        filled->setTitleColor(UIColor::white(), UIControlState::normal);
        filled->setTitleColor(UIColor::fromWhite(1, 0.6), UIControlState::highlighted);
        filled->setTitleColor(UIColor::fromWhite(0.55), UIControlState::disabled);

        // Image and title, spaced apart with insets, in an outlined button.
        auto withImage = make<UIButton>(UIButtonType::custom, CGRect{140, y, 120, 44});
        withImage->setImage(icon, UIControlState::normal);
        withImage->setImage(icon->withTintColor(kMint), UIControlState::selected);
        withImage->setImage(icon->withTintColor(UIColor::fromWhite(0.7)), UIControlState::disabled);
        withImage->setTitle("Agree", UIControlState::normal);
        withImage->setTitle("同意", UIControlState::selected);
        withImage->setTitleColor(kInk, UIControlState::normal);
        withImage->setTitleColor(kCoral, UIControlState::highlighted);
        withImage->setTitleColor(UIColor::fromWhite(0.6), UIControlState::disabled);
        withImage->setImageEdgeInsets({0, -6, 0, 6});
        withImage->setTitleEdgeInsets({0, 6, 0, -6});
        withImage->setContentEdgeInsets({4, 10, 4, 10});
        withImage->layer()->borderWidth = 1;
        withImage->layer()->borderColor = UIColor::fromWhite(0.7);
        withImage->layer()->cornerRadius = 22;
        withImage->setBackgroundColor(UIColor::white());

        // A system button: its title and template image in the tint colour.
        auto system = make<UIButton>(UIButtonType::system, CGRect{270, y, 90, 44});
        system->setTitle("Edit", UIControlState::normal);
        system->setImage(templ, UIControlState::normal);
        system->setTitleEdgeInsets({0, 4, 0, -4});
        system->setTintColor(kViolet);

        for (auto& button : {filled, withImage, system}) {
            row.apply(*button);
            root->addSubview(button);
        }
        caption(*root, {20, y + 44, 335, 0}, row.name, 335);
        y += 44 + 36;
    }
    // Content insets grow a button around its title; the frame is outlined.
    const UIEdgeInsets insets[] = {{0, 0, 0, 0}, {6, 12, 6, 12}, {14, 28, 14, 28}};
    double x = 20;
    for (const UIEdgeInsets& inset : insets) {
        auto sized = make<UIButton>(UIButtonType::custom);
        sized->setTitle("Pay", UIControlState::normal);
        sized->setTitleColor(UIColor::white(), UIControlState::normal);
        sized->setBackgroundColor(kCoral);
        sized->setContentEdgeInsets(inset);
        sized->layer()->cornerRadius = 6;
        sized->sizeToFit();
        sized->setFrame({x, y + 10, sized->frame().width(), sized->frame().height()});
        root->addSubview(sized);
        x += sized->frame().width() + 24;
    }
    caption(*root, {20, y + 70, 335, 0}, "sized to fit with content insets 0, (6, 12), (14, 28)", 335);
    return root;
}


// ---- screens ----

// A screen of the sample app: a grey page with a few cards under a title.
std::shared_ptr<UIViewController> sampleScreen(const std::string& title, const UIColor& colour, int cards)
{
    auto screen = make<UIViewController>();
    screen->setTitle(title);
    const auto& view = screen->view();
    view->setBackgroundColor(kPageColor);
    for (int i = 0; i < cards; ++i) {
        auto tile = card(*view, {16, 16 + i * 112.0, kPageWidth - 32, 96}, i == 0 ? colour : UIColor::white());
        tile->layer()->cornerRadius = 12;
        auto label = make<UILabel>(CGRect{16, 16, 240, 20});
        label->setFont(UIFont::systemFont(15, UIFontWeight::semibold));
        label->setTextColor(i == 0 ? UIColor::white() : kInk);
        label->setText(title + " " + std::to_string(i + 1));
        tile->addSubview(label);
    }
    return screen;
}

// A tab icon: a ring, a square or a diamond, drawn as a template image (the bar tints it).
std::shared_ptr<UIImage> tabIcon(int shape)
{
    return graphics::renderImage({25, 25}, 0, [shape](CGContext& cg) {
        CGStrokeStyle line;
        line.lineWidth = 2.5;
        switch (shape % 3) {
        case 0:
            cg.stroke(CGPath::ellipse({3, 3, 19, 19}), kInk, line);
            break;
        case 1:
            cg.stroke(CGPath::roundedRect({3, 5, 19, 15}, 3), kInk, line);
            break;
        default: {
            CGPath diamond;
            diamond.moveTo({12.5, 2});
            diamond.lineTo({23, 12.5});
            diamond.lineTo({12.5, 23});
            diamond.lineTo({2, 12.5});
            diamond.closeSubpath();
            cg.stroke(diamond, kInk, line);
        }
        }
    });
}

// A window with four tabs, each a navigation controller; the second tab selected.
std::shared_ptr<UIWindow> tabbedWindow(std::shared_ptr<UITabBarController>* out = nullptr)
{
    auto window = make<UIWindow>();
    window->setBackgroundColor(UIColor::white());
    auto tabs = make<UITabBarController>();
    tabs->tabBar()->setTintColor(kAccent);
    const char* names[] = {"Home", "Cards", "Wallet", "Me"};
    UITabBarController::Children children;
    for (int i = 0; i < 4; ++i) {
        auto nav = make<UINavigationController>(sampleScreen(names[i], i % 2 ? kAccent : kViolet, 3 - i % 2));
        auto item = make<UITabBarItem>(names[i], tabIcon(i), nullptr);
        if (i == 2) {
            item->setBadgeValue("2");
        }
        nav->setTabBarItem(item);
        children.push_back(nav);
    }
    tabs->setViewControllers(children);
    tabs->setSelectedIndex(1);
    window->setRootViewController(tabs);
    window->makeKeyAndVisible();
    RunLoop::main().runUntilIdle();
    if (out) {
        *out = tabs;
    }
    return window;
}

std::shared_ptr<UIView> tabBarPage()
{
    return tabbedWindow();
}

// Two screens pushed on the selected tab: the second hides the tab bar and has a right item.
std::shared_ptr<UIView> navigationPage()
{
    std::shared_ptr<UITabBarController> tabs;
    auto window = tabbedWindow(&tabs);
    auto nav = std::dynamic_pointer_cast<UINavigationController>(tabs->selectedViewController());
    auto detail = sampleScreen("Card details", kMint, 2);
    detail->hidesBottomBarWhenPushed = true;
    nav->pushViewController(detail, true);
    auto limits = sampleScreen("Limits", kAmber, 1);
    limits->hidesBottomBarWhenPushed = true;
    limits->navigationItem()->setRightBarButtonItem(make<UIBarButtonItem>("Save", UIBarButtonItemStyle::done, nullptr));
    nav->pushViewController(limits, true);
    RunLoop::main().runUntilIdle();
    return window;
}

std::shared_ptr<UIView> alertPage()
{
    std::shared_ptr<UITabBarController> tabs;
    auto window = tabbedWindow(&tabs);
    auto alert = make<UIAlertController>("Rename card", "The name shows on your card list only.",
                                         UIAlertControllerStyle::alert);
    alert->addTextField([](UITextField& field) { field.setPlaceholder("Card name"); });
    alert->addAction(make<UIAlertAction>("Cancel", UIAlertActionStyle::cancel));
    alert->addAction(make<UIAlertAction>("Save", UIAlertActionStyle::default_));
    tabs->present(alert, true);
    RunLoop::main().runUntilIdle();
    alert->textFields()[0]->typeForTesting("Travel");
    window->layoutIfNeeded();
    return window;
}

std::shared_ptr<UIView> actionSheetPage()
{
    std::shared_ptr<UITabBarController> tabs;
    auto window = tabbedWindow(&tabs);
    auto sheet = make<UIAlertController>(std::nullopt, "Choose a photo for your profile",
                                         UIAlertControllerStyle::actionSheet);
    sheet->addAction(make<UIAlertAction>("Take Photo", UIAlertActionStyle::default_));
    sheet->addAction(make<UIAlertAction>("Choose from Library", UIAlertActionStyle::default_));
    sheet->addAction(make<UIAlertAction>("Remove Photo", UIAlertActionStyle::destructive));
    sheet->addAction(make<UIAlertAction>("Cancel", UIAlertActionStyle::cancel));
    tabs->present(sheet, true);
    RunLoop::main().runUntilIdle();
    return window;
}

// The app's own sheet popup: a white panel with rounded top corners, at the bottom.
std::shared_ptr<UIView> popupSheetPage()
{
    std::shared_ptr<UITabBarController> tabs;
    auto window = tabbedWindow(&tabs);
    auto panel = make<UIView>(CGRect{0, 0, kPageWidth, 300});
    panel->setBackgroundColor(UIColor::white());
    panel->layer()->cornerRadius = 16;
    auto title = make<UILabel>(CGRect{20, 20, kPageWidth - 40, 24});
    title->setFont(UIFont::systemFont(18, UIFontWeight::semibold));
    title->setTextColor(kInk);
    title->setText("Top up from");
    panel->addSubview(title);
    const char* sources[] = {"USD wallet  ·  1,204.50", "EUR wallet  ·  310.00", "HKD wallet  ·  88.20"};
    for (int i = 0; i < 3; ++i) {
        auto row = make<UIButton>(CGRect{20, 64 + i * 60.0, kPageWidth - 40, 48});
        row->setTitle(sources[i], UIControlState::normal);
        row->setTitleColor(kInk, UIControlState::normal);
        row->setBackgroundColor(kPageColor);
        row->layer()->cornerRadius = 10;
        panel->addSubview(row);
    }
    auto popup = PopupPresentationController::create(panel, PopupPresentationController::Style::actionSheet,
                                                     PopupPresentationController::Transition::fade);
    tabs->present(popup, true);
    RunLoop::main().runUntilIdle();
    return window;
}

} // namespace

int main(int argc, char** argv)
{
    return gallery::writePages(argc, argv, kOutputScale, [] {
        std::vector<gallery::Page> pages{
            {"corners", cornersPage}, {"borders", bordersPage}, {"shadows", shadowsPage}, {"gradients", gradientsPage},
            {"shapes", shapesPage},   {"images", imagesPage},   {"snapshot", snapshotPage}, {"labels", labelsPage},
            {"buttons", buttonsPage},
            {"screens-tabs", tabBarPage},
            {"screens-navigation", navigationPage},
            {"screens-alert", alertPage},
            {"screens-action-sheet", actionSheetPage},
            {"screens-popup-sheet", popupSheetPage},
        };
        for (auto more : {gallery::layoutPages, gallery::listPages, gallery::inputPages, gallery::qrPages,
                          gallery::componentPages, gallery::basePages, gallery::amountPages,
                          gallery::browserPages}) {
            for (auto& page : more()) {
                pages.push_back(std::move(page));
            }
        }
        return pages;
    });
}
