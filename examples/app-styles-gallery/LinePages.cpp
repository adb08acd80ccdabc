/*
 * Builds two kinds of page from plain views with fixed frames: samples of dashed lines, and a
 * paging title bar fed by a list of titles. The pages need no window, and lineCaption labels each
 * sample. The title bar depends on a separate title source, which has to outlive the function that
 * makes it.
 */
#include "examples/app-styles-gallery/LinePages.hpp"

#include "app/base/view/DashView.hpp"
#include "app/extensions/Chain.hpp"
#include "app/tools/Color.hpp"
#include "app/tools/CommonPagerTitleView.hpp"
#include "platform/ui/components/SegmentedTitleView.hpp"
#include "platform/ui/controls/UILabel.hpp"

namespace {

void lineCaption(UIView& parent, const std::string& text, CGRect frame)
{
    chain<UILabel>().text(text).font(UIFont::systemFont(11)).textColor(Color::subText()).asChildOf(parent)->setFrame(frame);
}

std::shared_ptr<UIView> dashedLinesPage()
{
    auto page = chain(make<UIView>(CGRect{0, 0, 375, 300})).bgColor(Color::background());
    // The temporary pointer ends with this statement, but page still owns the view, so the
    // reference stays valid until the return.
    UIView& root = *std::shared_ptr<UIView>(page);
    root.addSubview(make<DashView>(CGRect{20, 40, 335, 1}, 4, 4, Color::separator(), UIColor::clear(),
                                   CommonViewDirection::horizontal));
    lineCaption(root, "horizontal, 1 high, dashes 4 gaps 4", {20, 50, 335, 14});
    root.addSubview(make<DashView>(CGRect{20, 90, 335, 2}, 6, 3, Color::theme(), UIColor::clear(),
                                   CommonViewDirection::horizontal));
    lineCaption(root, "horizontal, 2 high, theme colour, dashes 6 gaps 3", {20, 100, 335, 14});
    // Only the frame is given, so dash lengths, colours and direction come from the constructor's
    // defaults.
    root.addSubview(make<DashView>(CGRect{40, 140, 1, 120}));
    lineCaption(root, "vertical, 1 wide", {50, 190, 100, 14});
    auto box = chain(make<UIView>(CGRect{175, 150, 160, 90})).bgColor(Color::background()).asChildOf(root);
    makeDashBorder(*std::shared_ptr<UIView>(box));
    lineCaption(root, "dashed border, radius 10", {175, 250, 160, 14});
    return page;
}

std::shared_ptr<UIView> titleBarPage(std::vector<std::string> titles)
{
    auto page = chain(make<UIView>(CGRect{0, 0, 375, 80})).bgColor(Color::lightBackground());
    UIView& root = *std::shared_ptr<UIView>(page);
    auto [bar, source] = Common::pagerTitleView({0, 10, 375, 40}, std::move(titles));
    root.addSubview(bar);
    // The order matters: titles are loaded and laid out before one is selected. The index counts
    // from zero, so 1 picks "Income" in the English bar.
    bar->reloadData();
    bar->layoutIfNeeded();
    bar->selectItemAt(1);
    lineCaption(root, "three titles, the second selected", {20, 58, 335, 14});
    // The bar holds its title source weakly: the page keeps it.
    static std::vector<std::shared_ptr<SegmentedTitleDataSource>> sources;
    // The list is static and never emptied: every call adds one source, which lives until the
    // program ends.
    sources.push_back(source);
    return page;
}

} // namespace

std::vector<std::pair<std::string, std::function<std::shared_ptr<UIView>()>>> linePages()
{
    return {{"app-dashed-lines", dashedLinesPage},
            {"app-title-bar-en", [] { return titleBarPage({"All", "Income", "Spending"}); }},
            {"app-title-bar-zh-Hans", [] { return titleBarPage({"全部", "收入", "支出"}); }}};
}
