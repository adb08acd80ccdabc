/*
 * Draws card views into PNG files without the screens around them, and holds the page harness that
 * other gallery pages use too. writeCardPage resets the process, calls the content builder, puts
 * the view on a page in a key window, has its pictures answered and renders the page. The image
 * loader is shared state: it is set to intercept requests, and answerPictures goes through them
 * and hands back the peer's drawings, so no network is needed. Views must therefore be made inside
 * the builder, once interception is on.
 */
#include "examples/app-gallery/CardPages.hpp"

#include "app/card/view/CardCycleView.hpp"
#include "app/card/view/CardView.hpp"
#include "devserver/pictures/PictureDrawing.hpp"
#include "platform/foundation/Clock.hpp"
#include "platform/foundation/Data.hpp"
#include "platform/foundation/DeviceProfile.hpp"
#include "platform/foundation/ProcessState.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/graphics/ImageRenderer.hpp"
#include "platform/ui/controllers/UIViewController.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/web/RemoteImageLoader.hpp"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <functional>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string style(const std::string& face, const std::string& color, const std::string& lightColor)
{
    // The parentheses make "cards/" + face a std::string first. kFiles is a plain char pointer,
    // and two char pointers cannot be joined with +.
    return nlohmann::json{{"icon", kFiles + ("cards/" + face + ".png")},
                          {"color", color},
                          {"lightColor", lightColor},
                          {"default_card_number", "5236000000000000"},
                          {"default_card_holder", "CARD HOLDER"},
                          {"default_valid_thru", "MM/YY"}}
        .dump();
}

CardModel card(std::int64_t id, const std::string& number, const std::string& styleConfig)
{
    // The model is mapped from JSON text, as it would be from a peer's answer; if the mapping
    // fails, the card is an empty model.
    return fromJSONText<CardModel>(nlohmann::json{{"cardId", id},
                                                  {"cardNumber", number},
                                                  {"cardHolder", "DEMO USER"},
                                                  {"expireYear", "2029"},
                                                  {"expireMonth", "08"},
                                                  {"styleConfig", styleConfig}}
                                       .dump())
        .value_or(CardModel{});
}

} // namespace

void answerPictures()
{
    auto& loader = RemoteImageLoader::shared();
    std::set<std::string> answered;
    // The list is copied before the loop, so delivering a picture cannot change what is being
    // walked.
    const auto requests = loader.requests();
    for (const auto& request : requests) {
        // insert reports false for an address already seen, so several views that ask for one
        // picture lead to a single delivery. The carousel's two blue cards, for example, share one
        // face address.
        if (!request.url || !answered.insert(request.url->absoluteString()).second) {
            continue;
        }
        const std::string& address = request.url->absoluteString();
        const auto bytes = devserver::drawPicture(address.substr(std::string(kFiles).size()));
        // When the peer has no drawing of that name there are no bytes, and the request stays
        // unanswered.
        if (address.starts_with(kFiles) && bytes) {
            loader.deliver(*request.url, UIImage::fromData(Data(bytes->begin(), bytes->end())));
        }
    }
}

bool writeCardPage(const std::function<std::shared_ptr<UIView>()>& content, CGFloat x, const fs::path& file)
{
    // The reset comes first, so the clock, the phone and the interception set after it are the
    // state in which the content is made.
    resetProcessState();
    clock_control::useVirtual();
    DeviceProfile::set(DeviceProfile::notchedPhone());
    RemoteImageLoader::shared().interceptRequestsForTesting(true);
    auto window = make<UIWindow>();
    auto root = make<UIViewController>();
    window->setRootViewController(root);
    window->makeKeyAndVisible();

    auto view = content();
    // The page leaves 16 points above the view and 16 below: content 192 high gives a page of 224.
    // The builder must therefore return a view whose frame already has its height.
    auto page = make<UIView>(CGRect{0, 0, 375, view->frame().size.height + 32});
    page->setBackgroundColor(UIColor::fromRGB(0xF8FAFC));
    view->setFrame({{x, 16}, view->frame().size});
    page->addSubview(view);
    root->view()->addSubview(page);
    window->layoutIfNeeded();
    // The order matters. The first run lets pending work ask for its pictures, answerPictures
    // answers what has been asked, the second run carries the images to the views, and the last
    // layout settles sizes before rendering.
    RunLoop::main().runUntilIdle();
    answerPictures();
    RunLoop::main().runUntilIdle();
    page->layoutIfNeeded();

    auto image = graphics::renderView(*page, 2);
    // Without a rendered image writePNG is not tried, and the page counts as not written.
    const bool written = image && graphics::writePNG(*image, file);
    std::printf(written ? "%s\n" : "could not write %s\n", file.c_str());
    window->setRootViewController(nullptr);
    return written;
}

bool writeCardPages(const fs::path& folder)
{
    // The two colours of a style differ in their first byte alone, FF against B3.
    const std::string blue = style("blue", "#FFFFFFFF", "#B3FFFFFF");
    const std::string black = style("black", "#FFD9B25F", "#B3D9B25F");
    bool written = true;
    const auto face = [](const std::function<void(CardView&)>& fill) {
        // `fill` is copied into the builder, so the builder does not depend on how long the
        // caller's function object lives.
        return [fill] {
            auto view = make<CardView>();
            fill(*view);
            return std::static_pointer_cast<UIView>(view);
        };
    };
    written = writeCardPage(face([&](CardView& v) { v.setCard(card(1, "5236480012344081", blue)); }), 24,
                            folder / "card-face-styled.png") &&
              written;
    written = writeCardPage(face([&](CardView& v) { v.setCard(card(2, "5236480012347315", "")); }), 24,
                            folder / "card-face-unstyled.png") &&
              written;
    written = writeCardPage(face([&](CardView& v) {
                                v.setCardType(fromJSONText<CardTypeModel>(nlohmann::json{{"name", "Vorlix Black"},
                                                                                        {"styleConfig", black}}
                                                                              .dump())
                                                  .value_or(CardTypeModel{}));
                            }),
                            24, folder / "card-face-product.png") &&
              written;
    written = writeCardPage(
                  [&] {
                      auto carousel = make<CardCycleView>();
                      carousel->setCards({card(1, "5236480012344081", blue), card(2, "5236480012347315", black),
                                          card(3, "5236480012342269", blue)});
                      // Items count from 0, so 1 is the second card. The cards have to be set
                      // first, and the jump is not animated, so the carousel is not caught between
                      // two cards.
                      carousel->pagerView()->scrollToItem(1, false);
                      return std::static_pointer_cast<UIView>(carousel);
                  },
                  0, folder / "card-carousel-second-centred.png") &&
              written;
    return written;
}
