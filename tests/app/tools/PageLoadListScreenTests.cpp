// The overlay's contract with the list screens: a small list screen on the base list screen
// loads the card list from the server peer, covered while it loads and empty when it is.
#include "app/base/table/BaseTableViewController.hpp"
#include "app/extensions/CommonPageLoad.hpp"
#include "app/network/API.hpp"
#include "app/tools/PageLoadView.hpp"
#include "platform/foundation/JsonMapping.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/lists/UITableView.hpp"
#include "tests/app/support/ScreenTest.hpp"

#include <gtest/gtest.h>

namespace {

struct CardRow {
    std::string cardNo;
};
VORLIX_MAPPABLE(CardRow, cardNo)

// Loads as the card screens will: the loading cover over its view, then the rows.
class CardRowsScreen : public BaseTableViewController {
public:
    void load()
    {
        Common::s_show(view());
        API::cardList().apiRequest<CardRow>(
            [weak = weakOf(this)](const APIModel<CardRow>& model, std::int64_t code, const std::string&) {
                auto self = weak.lock();
                if (!self) {
                    return;
                }
                Common::s_dismiss(self->view(), std::to_string(code));
                std::vector<std::any> rows;
                if (auto list = model.asList()) {
                    for (const auto& row : *list) {
                        rows.emplace_back(row);
                    }
                }
                self->setDatas(std::move(rows));
            });
    }
};

class PageLoadListScreenTest : public ScreenTest {};

TEST_F(PageLoadListScreenTest, LoadingThenEmptyThenRows)
{
    auto screen = make<CardRowsScreen>();
    window->setRootViewController(screen);
    drain();

    server.script("GET", "/card/all/list", [] {
        auto answer = Answer::envelope(200, "", "[]");
        answer.hold = true;
        return answer;
    }());
    screen->load();
    auto loading = pageLoadView(*screen->view());
    ASSERT_TRUE(loading);
    EXPECT_TRUE(loading->config()->isLoading);
    EXPECT_EQ(loading->superview(), screen->view());
    ASSERT_TRUE(waitFor([&] { return !requestsTo("/card/all/list").empty(); }));
    drain();
    EXPECT_EQ(pageLoadView(*screen->view()), loading) << "still held back";

    server.releaseHeld();
    ASSERT_TRUE(waitForAnswers("/card/all/list", 1));
    EXPECT_EQ(pageLoadView(*screen->view()), nullptr);
    EXPECT_FALSE(loading->superview());
    drain(); // the empty check runs one main-queue turn after the rows are set
    auto empty = pageLoadView(*screen->table());
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->textLabel()->text(), "There is no data");

    server.script("GET", "/card/all/list", Answer::envelope(200, "", R"([{"cardNo":"4000"}])"));
    screen->load();
    ASSERT_TRUE(waitForAnswers("/card/all/list", 2));
    drain();
    EXPECT_EQ(pageLoadView(*screen->table()), nullptr);
    EXPECT_EQ(screen->datas().size(), 1u);
}

} // namespace
