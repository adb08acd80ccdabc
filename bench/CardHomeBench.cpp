// The card home's work when a user's scroll centres another card, next to a layout pass of the
// same screen without a change of card, in the same run. Run by hand:
// build/test/bin/CardHomeBench
//
//   BM_CardHomeCardChange  a card home of 10 cards with 20 bills under the current one; the
//                          carousel reports the next card (as a user's scroll does): the balance
//                          panel refilled (six tiles and three, in turn, so the table header is
//                          built again every time), the bills emptied, the table reloaded, and
//                          the window laid out. The two requests it sends go to an address where
//                          nothing listens; their failures change nothing, outside the timing.
//   BM_CardHomeLayoutPass  the same screen with its 20 bills, laid out again without a change
//
// The program prints the ratio of the two after the table of results.
#include "app/card/home/CardViewController.hpp"
#include "bench/RatioReporter.hpp"
#include "app/card/view/CardCycleView.hpp"
#include "app/wallet/model/WalletFundFlowModel.hpp"
#include "bench/ScratchHome.hpp"
#include "platform/foundation/ProcessState.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/ui/controllers/UINavigationController.hpp"
#include "platform/ui/core/UIWindow.hpp"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <string>

namespace {

// A scratch data folder and a server address where nothing listens.
void useScratchHome()
{
    ::useScratchHome("card-home-bench");
    ::setenv("VORLIX_API_URL", "http://127.0.0.1:9", 1);
}

std::vector<CardModel> cards()
{
    std::vector<CardModel> list;
    for (int i = 0; i < 10; ++i) {
        auto operations = nlohmann::json::array();
        for (int op = 0; op < (i % 2 == 0 ? 6 : 3); ++op) {
            operations.push_back({{"icon", "icon_card_deposit"},
                                  {"title", "Deposit"},
                                  {"router", "zimbrook://vip.route/zimbrook/card/deposit"},
                                  {"local", true}});
        }
        list.push_back(fromJSONText<CardModel>(nlohmann::json{{"cardId", i + 1},
                                                              {"cardAssetId", i + 11},
                                                              {"balance", "125.40"},
                                                              {"currency", "USD"},
                                                              {"currencySymbol", "$"},
                                                              {"status", "ACTIVE"},
                                                              {"cardNumber", "5236480012344081"},
                                                              {"styleConfig", nlohmann::json{{"card_operations", operations}}.dump()}}
                                                   .dump())
                           .value_or(CardModel{}));
    }
    return list;
}

std::vector<std::any> bills()
{
    std::vector<WalletFundFlowModel> list(20);
    for (std::size_t i = 0; i < list.size(); ++i) {
        list[i].title = "Coffee Corner " + std::to_string(i);
        list[i].amount = "-4.8";
        list[i].symbol = "$";
        list[i].time = "1750000000000";
    }
    return toAnys(list);
}

struct CardHome {
    std::shared_ptr<UIWindow> window = make<UIWindow>();
    std::shared_ptr<CardViewController> home = make<CardViewController>();
    std::vector<CardModel> list = cards();
    std::shared_ptr<CardCycleView> carousel;

    CardHome()
    {
        useScratchHome();
        home->setCards(list);
        window->setRootViewController(make<UINavigationController>(home));
        window->makeKeyAndVisible();
        RunLoop::main().runUntilIdle();
        carousel = findCarousel(home->view());
        showBills();
    }
    ~CardHome() { window->setRootViewController(nullptr); }

    void showBills()
    {
        home->setDatas(bills());
        home->table()->reloadData();
        window->layoutIfNeeded();
    }
    static std::shared_ptr<CardCycleView> findCarousel(const std::shared_ptr<UIView>& view)
    {
        if (auto found = std::dynamic_pointer_cast<CardCycleView>(view)) {
            return found;
        }
        for (const auto& subview : view->subviews()) {
            if (auto found = findCarousel(subview)) {
                return found;
            }
        }
        return nullptr;
    }
};

void BM_CardHomeCardChange(benchmark::State& state)
{
    CardHome screen;
    std::size_t index = 0;
    for (auto _ : state) {
        index = (index + 1) % screen.list.size();
        screen.carousel->scrollToCardBlock(screen.list[index]);
        screen.window->layoutIfNeeded();
        state.PauseTiming();
        RunLoop::main().runUntilIdle();
        screen.showBills();
        state.ResumeTiming();
    }
    resetProcessState();
}
BENCHMARK(BM_CardHomeCardChange)->Unit(benchmark::kMicrosecond);

void BM_CardHomeLayoutPass(benchmark::State& state)
{
    CardHome screen;
    for (auto _ : state) {
        screen.home->view()->setNeedsLayout();
        screen.home->table()->setNeedsLayout();
        screen.window->layoutIfNeeded();
    }
    resetProcessState();
}
BENCHMARK(BM_CardHomeLayoutPass)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter("BM_CardHomeLayoutPass", {"BM_CardHomeCardChange"});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
