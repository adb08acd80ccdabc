// Rendering a phone screen's worth of views to an image, next to a plain Cairo fill of a bitmap
// of the same size. Run by hand: build/test/bin/RenderBench
//
//   BM_RenderScreen  a 375 × 812 tree of about 200 views (backgrounds, rounded corners, borders,
//                    a few gradients and shadows, 21 labels in English and Chinese) rendered at
//                    scale 3
//   BM_PlainFill     one colour filling a 375 × 812 bitmap at scale 3, through the same context
//
// The ratio of the two is what matters: these machines are shared and noisy.
#include "platform/graphics/BitmapContext.hpp"
#include "platform/graphics/ImageRenderer.hpp"
#include "platform/ui/core/CAGradientLayer.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/UIView.hpp"

#include <benchmark/benchmark.h>

namespace {

// In points; at kScale 3 both benchmarks work on 1125 × 2436 pixels. They share these two
// constants so that their times stay comparable.
constexpr CGSize kScreen{375, 812};
constexpr double kScale = 3;

// Counts the view itself and, by recursion, everything below it, so a leaf gives 1. Gradient
// layers added straight to a layer are not views and don't count.
int countViews(const UIView& view)
{
    int count = 1;
    for (const auto& child : view.subviews()) {
        count += countViews(*child);
    }
    return count;
}

// The frame is in the parent's coordinates, and nullopt leaves the view without a background
// colour. Calls that drop the result rely on the parent to keep the view alive.
std::shared_ptr<UIView> add(UIView& parent, CGRect frame, std::optional<UIColor> color)
{
    auto view = make<UIView>(frame);
    view->setBackgroundColor(color);
    parent.addSubview(view);
    return view;
}

// A list screen: navigation bar, a gradient header card, and rows of cards with an icon, two
// lines of text stand-ins and a badge.
std::shared_ptr<UIView> screenTree()
{
    auto root = make<UIView>(CGRect{0, 0, kScreen.width, kScreen.height});
    root->setBackgroundColor(UIColor::fromRGB(0xF2F2F7));
    auto bar = add(*root, {0, 0, 375, 88}, UIColor::white());
    add(*bar, {0, 87.5, 375, 0.5}, UIColor::fromWhite(0.8));
    auto heading = make<UILabel>(CGRect{0, 52, 375, 22});
    heading->setFont(UIFont::systemFont(17, UIFontWeight::semibold));
    heading->setTextAlignment(NSTextAlignment::center);
    heading->setText("Transactions");
    bar->addSubview(heading);
    for (int i = 0; i < 3; ++i) {
        // Left edges at 16, 166 and 316; a radius of 14 on a 28-point square makes a circle.
        auto button = add(*bar, {16 + i * 300.0 / 2, 50, 28, 28}, UIColor::fromRGB(0x2E6BE6, 0.12));
        button->layer()->cornerRadius = 14;
    }

    auto header = add(*root, {16, 100, 343, 150}, std::nullopt);
    header->layer()->cornerRadius = 16;
    // The gradient layer has square corners and fills the whole header, so this clip is what
    // rounds it to the header's 16-point radius.
    header->setClipsToBounds(true);
    auto gradient = make<CAGradientLayer>();
    gradient->setFrame({0, 0, 343, 150});
    gradient->colors = {UIColor::fromRGB(0x2E6BE6), UIColor::fromRGB(0x7B5CFA)};
    gradient->startPoint = {0, 0};
    gradient->endPoint = {1, 1};
    header->layer()->addSublayer(gradient);
    for (int i = 0; i < 4; ++i) {
        // The bars shrink as they go down: widths 120, 100, 80 and 60 at y 20, 34, 48 and 62.
        add(*header, {20, 20 + i * 14.0, 120.0 - i * 20, 8}, UIColor::fromWhite(1, 0.7));
        auto chip = add(*header, {20 + i * 78.0, 100, 60, 28}, UIColor::fromWhite(1, 0.2));
        chip->layer()->cornerRadius = 14;
        chip->layer()->borderWidth = 1;
        chip->layer()->borderColor = UIColor::fromWhite(1, 0.6);
    }

    for (int row = 0; row < 20; ++row) {
        // A 24-point card every 27 points leaves a gap of 3. Row 0 starts 16 below the header's
        // end at 250; row 19 starts at 779 and ends at 803, inside the screen. The tab bar, added
        // later from y 729, overlaps row 17 and lies over the whole of rows 18 and 19.
        double y = 266 + row * 27.0;
        auto card = add(*root, {16, y, 343, 24}, UIColor::white());
        card->layer()->cornerRadius = 8;
        card->layer()->borderWidth = 0.5;
        card->layer()->borderColor = UIColor::fromWhite(0.85);
        // Rows 0, 5, 10 and 15 have a shadow, so changing the row count or this divisor changes
        // how much shadow work is timed.
        if (row % 5 == 0) {
            card->layer()->shadowOpacity = 0.15;
            card->layer()->shadowRadius = 4;
            card->layer()->shadowOffset = {0, 2};
        }
        auto icon = add(*card, {6, 3, 18, 18}, UIColor::fromRGB(row % 2 ? 0x2BB673 : 0xF5A623));
        icon->layer()->cornerRadius = 9;
        if (row % 2 == 0) {
            // Every other row has real text, the others stand-in bars.
            auto title = make<UILabel>(CGRect{32, 1, 150, 13});
            title->setFont(UIFont::systemFont(11, UIFontWeight::medium));
            // The number gives each of the ten titles its own text, from 1000 in row 0 to 1666 in
            // row 18.
            title->setText("Card payment " + std::to_string(1000 + row * 37));
            card->addSubview(title);
            auto detail = make<UILabel>(CGRect{32, 13, 150, 10});
            detail->setFont(UIFont::systemFont(8));
            detail->setTextColor(UIColor::fromWhite(0.5));
            // Only even rows get here, so the last digit is 0, 2, 4, 6 or 8, and rows ten apart
            // share the same text.
            detail->setText("店铺消费 · 12:0" + std::to_string(row % 10));
            card->addSubview(detail);
        } else {
            add(*card, {32, 4, 140, 7}, UIColor::fromWhite(0.2));
            add(*card, {32, 14, 90, 6}, UIColor::fromWhite(0.6));
        }
        auto badge = add(*card, {290, 5, 44, 14}, UIColor::fromRGB(0xF2545B, 0.15));
        badge->layer()->cornerRadius = 7;
        // Rows 0, 4, 8, 12 and 16 get a stripe, which makes six gradients with the header's. Equal
        // y in both points makes it run sideways, fading to the same colour at zero alpha.
        if (row % 4 == 0) {
            auto stripe = make<CAGradientLayer>();
            stripe->setFrame({180, 4, 100, 16});
            stripe->colors = {UIColor::fromRGB(0x2BB673, 0.4), UIColor::fromRGB(0x2BB673, 0)};
            stripe->startPoint = {0, 0.5};
            stripe->endPoint = {1, 0.5};
            card->layer()->addSublayer(stripe);
        }
        add(*badge, {6, 4, 32, 6}, UIColor::fromRGB(0xF2545B));
        add(*card, {226, 9, 50, 6}, UIColor::fromWhite(0.3)); // the amount
        auto chevron = add(*card, {336, 9, 5, 5}, std::nullopt);
        chevron->layer()->borderWidth = 1;
        chevron->layer()->borderColor = UIColor::fromWhite(0.6);
        // 0.785 radians is about 45°, which stands the bordered square on its corner, so its edges
        // no longer run along the pixel grid. The frame is set before the transform.
        chevron->setTransform(CGAffineTransform::rotation(0.785));
    }

    auto tabBar = add(*root, {0, 729, 375, 83}, UIColor::white());
    add(*tabBar, {0, 0, 375, 0.5}, UIColor::fromWhite(0.8));
    for (int i = 0; i < 4; ++i) {
        auto item = add(*tabBar, {30 + i * 90.0, 8, 44, 44}, std::nullopt);
        // The first tab's glyph is darker, as the selected one would be.
        auto glyph = add(*item, {10, 4, 24, 24}, UIColor::fromWhite(i == 0 ? 0.1 : 0.6));
        glyph->layer()->cornerRadius = 6;
        add(*item, {4, 32, 36, 6}, UIColor::fromWhite(0.6));
    }
    return root;
}

void BM_RenderScreen(benchmark::State& state)
{
    // Built before the loop, so the time covers rendering alone, and each iteration renders the
    // same unchanged tree.
    auto root = screenTree();
    for (auto _ : state) {
        auto image = graphics::renderView(*root, kScale);
        // Keeps the compiler from treating the pixels as unused. The image is released at the end
        // of each iteration, inside the timing.
        benchmark::DoNotOptimize(image->pixels().data());
    }
    // Set after the loop, so the walk over the tree is not timed. The calls in screenTree() add up
    // to 190 views, the root included.
    state.counters["views"] = countViews(*root);
}
BENCHMARK(BM_RenderScreen)->Unit(benchmark::kMillisecond);

void BM_PlainFill(benchmark::State& state)
{
    for (auto _ : state) {
        // Made anew in each iteration, so the baseline includes setting up the bitmap and taking
        // the image, not just the fill.
        BitmapContext bitmap(kScreen, kScale);
        bitmap.context().fillRect({0, 0, kScreen.width, kScreen.height}, UIColor::fromRGB(0xF2F2F7));
        auto image = bitmap.takeImage();
        benchmark::DoNotOptimize(image->pixels().data());
    }
}
// The same unit as BM_RenderScreen, so the two printed times can be divided directly.
BENCHMARK(BM_PlainFill)->Unit(benchmark::kMillisecond);

} // namespace

// The stock main prints the usual table without a ratio, and accepts the library's flags, such as
// --benchmark_filter.
BENCHMARK_MAIN();
