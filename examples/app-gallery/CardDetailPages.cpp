/*
 * Builds pieces of two card screens by hand and has writeCardPage draw them into PNG files.
 * writeCardDetailPages passes builder functions rather than finished views, because writeCardPage
 * sets up the process state before the views are made. The language is a setting shared by the
 * whole process, so limitTiles sets it before reading any title, and the driver's last step puts
 * English back.
 */
#include "examples/app-gallery/CardDetailPages.hpp"

#include "app/card/view/DailyLimitItemView.hpp"
#include "app/card/view/DetailOperationCell.hpp"
#include "app/resources/Localized.hpp"
#include "app/resources/R.hpp"
#include "examples/app-gallery/CardPages.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

#include <string>

namespace {

// Three rows joined as the detail page joins them.
std::shared_ptr<UIView> operationBlock()
{
    const std::vector<CardOperation> operations = {
        {"icon_operation_cvv", "Card Data", "", true},
        {std::string(kFiles) + "assets/USD.png", "Daily Limit", "", false},
        {std::string(kFiles) + "assets/EUR.png", "Transactions", "", false},
    };
    // The height follows the row count: three rows of 64 give 192, and writeCardPage sizes its
    // page from this frame.
    auto block = make<UIView>(CGRect{0, 0, 375, 64 * static_cast<CGFloat>(operations.size())});
    for (std::size_t i = 0; i < operations.size(); ++i) {
        auto row = make<DetailOperationCell>();
        row->setFrame({0, 64 * static_cast<CGFloat>(i), 375, 64});
        block->addSubview(row);
        row->setModel(operations[i]);
        // Row 0 rounds the top, the last row the bottom, and a middle row gets nullopt. A lone row
        // would round its top only, since i == 0 is tested first.
        row->setCorner(i == 0 ? UIRectCorner::topLeft | UIRectCorner::topRight
                              : (i + 1 == operations.size() ? std::optional(UIRectCorner::bottomLeft | UIRectCorner::bottomRight)
                                                            : std::nullopt));
    }
    return block;
}

// The daily-limit page's two tiles, placed as the page places them, in the language given.
std::shared_ptr<UIView> limitTiles(const std::string& language)
{
    Localized::manager().setLanguage(language);
    auto page = make<UIView>(CGRect{0, 0, 375, 1000});
    auto increase = make<DailyLimitItemView>(RS::increase_Quota_Title(), RS::increase_Quota_Subtitle(),
                                             RI::icon_limit_activity(), nullptr);
    auto adjust = make<DailyLimitItemView>(RS::adjust_Quota_Title(), RS::adjust_Quota_Subtitle(), RI::icon_limit_adjust(),
                                           [] {});
    page->addSubview(increase);
    page->addSubview(adjust);
    increase->snp().makeConstraints([&](ConstraintMaker& make) { make.left().top().equalToSuperview(); });
    adjust->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalToSuperview();
        make.top().equalTo(increase->snp().bottom()).offset(16);
    });
    page->layoutIfNeeded();
    // The 1000-point height was just room for the constraints. Once layout has solved the frames,
    // the page is cut to the lower tile's bottom edge, so the picture has no empty space below it.
    page->setFrame({0, 0, 375, adjust->frame().origin.y + adjust->frame().size.height});
    return page;
}

} // namespace

bool writeCardDetailPages(const std::filesystem::path& folder)
{
    bool written = writeCardPage(operationBlock, 0, folder / "card-detail-operations.png");
    for (const std::string language : {"en", "zh-Hans"}) {
        written = writeCardPage([&] { return limitTiles(language); }, 0, folder / ("daily-limit-tiles-" + language + ".png")) &&
                  written;
    }
    Localized::manager().setLanguage("en");
    return written;
}
