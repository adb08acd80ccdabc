/*
 * Lays out one fixed page of QR samples: a row of three small cards, one large card and a dark
 * strip. Each card generates its picture, shows it, decodes that same picture and writes the
 * outcome into its caption, so a failed read shows up as text on the page and stops nothing. The
 * strip's code is drawn without that check. The page list holds the building function itself, so
 * listing the page draws nothing.
 */
#include "examples/platform-gallery/QRPages.hpp"

#include "examples/platform-gallery/PageParts.hpp"
#include "platform/graphics/testing/QRCodeFixtures.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/CAGradientLayer.hpp"
#include "platform/ui/core/UIView.hpp"

#include <string>

namespace gallery {

namespace {

const UIColor qrGrey = UIColor::fromWhite(0.4);

std::shared_ptr<UILabel> label(UIView& parent, const std::string& value, CGRect frame, UIFont font, const UIColor& color,
                               NSTextAlignment alignment = NSTextAlignment::center)
{
    auto view = make<UILabel>(frame);
    view->setFont(font);
    view->setTextColor(color);
    view->setTextAlignment(alignment);
    // Zero lifts the line limit, which the card captions need: they hold a line break and may
    // wrap.
    view->setNumberOfLines(0);
    view->setText(value);
    parent.addSubview(view);
    return view;
}

// The code of `text` on a white card, `side` points square, captioned under the card.
void codeCard(UIView& parent, const std::string& text, CGRect frame, const std::string& title)
{
    auto card = make<UIView>(frame);
    card->setBackgroundColor(UIColor::white());
    card->layer()->cornerRadius = 6;
    parent.addSubview(card);
    auto picture = qr_fixtures::sharpImage(text);
    // The width sets both sides, leaving 8 points around the code: a 101-point card shows it at
    // 85, a 241-point card at 225.
    auto code = make<UIImageView>(CGRect{8, 8, frame.width() - 16, frame.width() - 16});
    code->setImage(picture);
    card->addSubview(code);
    // Equality with a one-element list demands exactly one decoded text, identical to the input; a
    // null picture stops the test before it is dereferenced.
    const bool readsBack = picture && qr_fixtures::decodedTexts(*picture) == std::vector<std::string>{text};
    const std::string size = picture ? std::to_string(picture->pixelWidth()) + " px" : "no image";
    label(*card, title + "\n" + size + (readsBack ? ", reads back" : ", does NOT read back"),
          {4, frame.width() - 6, frame.width() - 8, 30}, UIFont::systemFont(10), qrGrey);
}

std::shared_ptr<UIView> qrCodesPage()
{
    auto root = make<UIView>(CGRect{0, 0, 375, 670});
    root->setBackgroundColor(background);
    label(*root, "QR codes: 200 px, sharp, four modules of quiet zone", {20, 14, 335, 18},
          UIFont::systemFont(13, UIFontWeight::semibold), ink, NSTextAlignment::left);

    // The deposit page's size, for an address, a Chinese text and a receive link.
    codeCard(*root, "TQn9Y2khEsLJW1ChVWFMSMeRDow5KcbLSE", {20, 44, 101, 131}, "deposit address");
    codeCard(*root, "扫码付款，收款人：小明", {137, 44, 101, 131}, "Chinese text");
    codeCard(*root, "https://h5.vorlix.app/f2f?t=3F9C0D2A71B6E4585A0C9E13D7F2468B", {254, 44, 101, 131},
             "receive link");

    // The receive-code card's size, with the longest receive link (a five-block token).
    std::string token;
    // Ten rounds of 16 characters give a 160-character token.
    for (int i = 0; i < 10; ++i) {
        token += "0123456789ABCDEF";
    }
    codeCard(*root, "https://h5.vorlix.app/f2f?t=" + token, {66, 195, 241, 271}, "longest receive link, 225 points");

    // A poster strip: the invite code and the invite link's code at 54 points on a dark picture.
    auto poster = make<UIView>(CGRect{20, 490, 335, 128});
    poster->layer()->cornerRadius = 8;
    // The gradient is a sublayer, which the corner radius alone would not cut; clipping rounds it
    // too.
    poster->setClipsToBounds(true);
    auto shade = make<CAGradientLayer>();
    shade->setFrame({0, 0, 335, 128});
    shade->colors = {UIColor::fromRGB(0x1B1F3B), UIColor::fromRGB(0x4B2C83)};
    shade->startPoint = {0, 0};
    shade->endPoint = {1, 1};
    // Added before the labels and the code so that it lies behind them.
    poster->layer()->addSublayer(shade);
    root->addSubview(poster);
    label(*poster, "K7Q2ZP", {24, 38, 200, 28}, UIFont::systemFont(24, UIFontWeight::medium), UIColor::white(),
          NSTextAlignment::left);
    label(*poster, "Scan code to join Vorlix", {24, 70, 200, 18}, UIFont::systemFont(14), UIColor::white(),
          NSTextAlignment::left);
    // x is 257, leaving 24 points on the right; 37 above and below centres the code in the
    // 128-point strip.
    auto invite = make<UIImageView>(CGRect{335 - 24 - 54, 37, 54, 54});
    invite->setImage(qr_fixtures::sharpImage("https://h5.vorlix.app/register?inviteCode=K7Q2ZP"));
    poster->addSubview(invite);
    label(*root, "poster strip: the invite link's code at 54 points, straight on the picture", {20, 624, 335, 28},
          UIFont::systemFont(10), qrGrey);
    return root;
}

} // namespace

std::vector<Page> qrPages()
{
    return {{"qr-codes", qrCodesPage}};
}

} // namespace gallery
