// Compressed fitting sizes: a container outside any window takes its height from its subviews.
#include "platform/ui/controls/UIImageView.hpp"
#include "tests/ui/layout/ViewLayoutTest.hpp"

namespace {

using FittingSizeTest = ViewLayoutTest;

std::shared_ptr<UIImage> fittingImageOfSize(int width, int height)
{
    return std::make_shared<UIImage>(width, height, 1.0,
                                     std::vector<std::uint32_t>(static_cast<std::size_t>(width * height)));
}

// A header as screens build them: a multi-line text, 16 below it an image of 100 x 100, margins
// of 16. Ten 4-letter words: 392 points unwrapped, 8 words a line at 343, 4 a line at 168.
struct Header {
    std::shared_ptr<UIView> view;
    std::shared_ptr<UILabel> text;
    std::shared_ptr<UIImageView> image;
};

Header makeHeader(ViewLayoutTest& test)
{
    Header header{make<UIView>(CGRect{0, 0, 10, 10}), test.label("aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj", 0),
                  make<UIImageView>(fittingImageOfSize(100, 100))};
    header.view->addSubview(header.text);
    header.view->addSubview(header.image);
    header.text->snp().makeConstraints([&](ConstraintMaker& make) {
        make.top().equalToSuperview().offset(16);
        make.left().right().equalToSuperview().inset(16);
    });
    header.image->snp().makeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(header.text->snp().bottom()).offset(16);
        make.left().equalToSuperview().offset(16);
        make.bottom().equalToSuperview().inset(16);
    });
    return header;
}

TEST_F(FittingSizeTest, AHeaderPinnedToTheScreenWidthTakesItsHeightFromItsSubviews)
{
    Header header = makeHeader(*this);
    header.view->snp().makeConstraints([&](ConstraintMaker& make) { make.width().equalTo(375); });

    // 16 + 2 lines of 20 + 16 + 100 + 16.
    CGSize fitted = header.view->systemLayoutSizeFitting(UIView::layoutFittingCompressedSize);
    EXPECT_EQ(fitted, (CGSize{375, 188}));
    EXPECT_EQ(header.view->frame(), (CGRect{0, 0, 10, 10})); // a question: nothing moved

    // Sized so, it lays out its subviews there.
    header.view->setFrame({{0, 0}, fitted});
    header.view->layoutIfNeeded();
    EXPECT_EQ(header.text->frame(), (CGRect{16, 16, 343, 40}));
    EXPECT_EQ(header.image->frame(), (CGRect{16, 72, 100, 100}));

    // Its constraints to a superview play no part in its fitting size.
    auto table = add(make<UIView>(CGRect{0, 0, 320, 600}));
    table->addSubview(header.view);
    header.view->snp().makeConstraints([&](ConstraintMaker& make) { make.left().top().right().equalToSuperview(); });
    EXPECT_EQ(header.view->systemLayoutSizeFitting(UIView::layoutFittingCompressedSize), (CGSize{375, 188}));
}

TEST_F(FittingSizeTest, ATileIsAsHighAsTheTallerOfItsPictureAndItsTextColumn)
{
    // A picture 24 in from the tile's sides; inside it a title and a subtitle at 16 from its
    // top and bottom, 8 apart, both hugging at 250 like the picture. A taller picture keeps its
    // height and the labels take the extra space (the title, constrained first, keeps its own);
    // a taller column (16 + 20 + 8 + 20 + 16 = 80) stretches the picture.
    for (int pictureHeight : {120, 60}) {
        SCOPED_TRACE(pictureHeight);
        auto tile = make<UIView>();
        auto picture = make<UIImageView>(fittingImageOfSize(327, pictureHeight));
        auto title = label("abcd", 0);
        auto subtitle = label("efgh", 0);
        tile->addSubview(picture);
        picture->addSubview(title);
        picture->addSubview(subtitle);
        picture->snp().makeConstraints([&](ConstraintMaker& make) {
            make.left().right().equalToSuperview().inset(24);
            make.top().bottom().equalToSuperview();
            make.width().equalTo(327);
        });
        title->snp().makeConstraints([&](ConstraintMaker& make) {
            make.left().top().equalToSuperview().offset(16);
            make.right().lessThanOrEqualToSuperview().inset(47);
        });
        subtitle->snp().makeConstraints([&](ConstraintMaker& make) {
            make.left().equalTo(title);
            make.right().lessThanOrEqualToSuperview().inset(47);
            make.top().equalTo(title->snp().bottom()).offset(8);
            make.bottom().equalToSuperview().inset(16);
        });

        double height = std::max(pictureHeight, 80);
        CGSize fitted = tile->systemLayoutSizeFitting(UIView::layoutFittingCompressedSize);
        EXPECT_EQ(fitted, (CGSize{375, height}));
        tile->setFrame({{0, 0}, fitted});
        tile->layoutIfNeeded();
        EXPECT_EQ(picture->frame(), (CGRect{24, 0, 327, height}));
        EXPECT_EQ(title->frame(), (CGRect{16, 16, 32, 20}));
        EXPECT_EQ(subtitle->frame(), (CGRect{16, 44, 32, height - 60}));
    }
}

TEST_F(FittingSizeTest, TheCallersTargetHoldsAtTheCallersPriority)
{
    Header header = makeHeader(*this);
    // A required target width: the text wraps at 168 into 3 lines.
    EXPECT_EQ(header.view->systemLayoutSizeFitting({200, 0}, UILayoutPriority::required, UILayoutPriority::fittingSizeLevel),
              (CGSize{200, 208}));
    // Compressed on both axes: the pull to 0 is weaker than the text's resistance, which keeps
    // it on one line.
    EXPECT_EQ(header.view->systemLayoutSizeFitting(UIView::layoutFittingCompressedSize), (CGSize{424, 168}));
    // No constraints at all: the view's own sizeThatFits.
    EXPECT_EQ(label("abc")->systemLayoutSizeFitting({200, 0}), (CGSize{24, 20}));
}

} // namespace
