// A paged list screen as the app's are built: pull-to-refresh and load-more installed through
// the refresh helpers, pages of 20 records from the server peer, every answer handed to the
// base with the page it asked for.
#include "app/base/cell/BaseTableViewCell.hpp"
#include "app/base/cell/ClassLevel.hpp"
#include "app/base/table/BaseTableViewController.hpp"
#include "app/extensions/ListRegistration.hpp"
#include "app/extensions/UIScrollViewRefresh.hpp"
#include "app/network/API.hpp"
#include "app/network/APIManager.hpp"
#include "app/tools/PageLoadView.hpp"
#include "devserver/http/Answer.hpp"
#include "platform/foundation/JsonMapping.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/lists/refresh/RefreshFooter.hpp"
#include "platform/ui/lists/refresh/RefreshHeader.hpp"
#include "platform/ui/testing/ListDrivers.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "tests/app/support/ScreenTest.hpp"

#include <algorithm>
#include <future>

// Checks how a paged list follows its server's answers: pages added, replaced, running out,
// failing and coming in the wrong order. The refresh blocks set the page number and call load,
// which takes a PageRequest before sending and gives it back to the base with the answer, so that
// an overtaken answer can be told from a current one. The fixture scripts an answer before the
// gesture that asks for it, waits until the server has given it, and then drains so the screen has
// handled it. Tests of overtaking hold an answer back to fix the order.
struct PagingRecord {
    std::string id;
};
VORLIX_MAPPABLE(PagingRecord, id)

namespace {

const std::string recordsPath = "/exchange/records/all";

class RecordCell : public BaseTableViewCell {
public:
    using BaseTableViewCell::BaseTableViewCell;
    CGFloat rowHeight() const override { return 56; }
};

class RecordListScreen : public BaseTableViewController {
public:
    void viewDidLoad() override
    {
        BaseTableViewController::viewDidLoad();
        // Registered before the table asks for rows, because cellForRowAt dequeues by this class's
        // cell id.
        registerAll(*table(), {AnyClass::of<RecordCell>()});
        table()->setRowHeight(rowHeight<RecordCell>());
        ::addHeader(*table(), [weak = weakOf(this)] {
            // The screen owns the table and the table keeps this block, so a strong capture would
            // keep the screen alive in a cycle.
            if (auto self = weak.lock()) {
                // Set before load, which reads the number through pageRequest.
                self->pageNumber = 1;
                self->load();
            }
        });
        ::addFooter(*table(), [weak = weakOf(this)] {
            if (auto self = weak.lock()) {
                // Moved on before the answer is known. If page 2 fails, the number ends up at 1
                // again, so the next pull-up asks for 2 and not for 3.
                self->pageNumber += 1;
                self->load();
            }
        });
        // Sends the first request without a finger: starting the header runs its block. It
        // therefore has to come after addHeader.
        startHeader(*table());
    }

    std::shared_ptr<UITableViewCell> cellForRowAt(UITableView& tableView, const IndexPath& indexPath) override
    {
        auto cell = tableView.dequeueReusableCell(cellID<RecordCell>(), indexPath);
        if (const auto* record = data<PagingRecord>(static_cast<std::size_t>(indexPath.row))) {
            cell->textLabel()->setText(record->id);
        }
        return cell;
    }

    // A reload from the first page, as a change of filter asks for.
    void reload()
    {
        // Goes round the header and footer, so two reloads can be under way at once; the last test
        // relies on that.
        pageNumber = 1;
        load();
    }

    // Each entry is dereferenced without a check, so the list must hold nothing but PagingRecord,
    // which is what load puts there.
    std::vector<std::string> ids() const
    {
        std::vector<std::string> all;
        for (std::size_t i = 0; i < datas().size(); ++i) {
            all.push_back(data<PagingRecord>(i)->id);
        }
        return all;
    }

private:
    void load()
    {
        // Taken now and not when the answer comes, since pageNumber may have changed by then: a
        // pull-up asks for page 2, and a pull-down sets 1 while that answer is on its way.
        const PageRequest request = pageRequest();
        API::exchangeAllRecords(request.page, APIManager::pagesize)
            .apiRequest<PagingRecord>([weak = weakOf(this), request](const APIModel<PagingRecord>& model,
                                                                     std::int64_t code, const std::string&) {
                if (auto self = weak.lock()) {
                    // A model without a list counts as a failure. Both ways hand back the same
                    // request, so a failure is matched to its load just as a page is.
                    const auto* list = model.asList();
                    list ? self->handle(toAnys(*list), request) : self->handleFailure(request, code);
                }
            });
    }
};

// The records "<prefix>1" ... "<prefix><count>" as the envelope's data.
std::string page(const std::string& prefix, int count)
{
    // A comma goes before each record but the first: page("a", 2) gives the ids a1 and a2 in one
    // array, and a count of 0 gives an empty array.
    std::string json = "[";
    for (int i = 1; i <= count; ++i) {
        json += (i > 1 ? "," : "") + std::string("{\"id\":\"") + prefix + std::to_string(i) + "\"}";
    }
    return json + "]";
}

// A count below the page size of 20 makes a short page, which the list takes for its last one; a
// full page leaves the footer ready for more.
Answer records(const std::string& prefix, int count)
{
    return Answer::envelope(200, "", page(prefix, count));
}

// The ids of records(prefix, count).
std::vector<std::string> ids(const std::string& prefix, int count)
{
    std::vector<std::string> all;
    for (int i = 1; i <= count; ++i) {
        all.push_back(prefix + std::to_string(i));
    }
    return all;
}

// An answer that the server gives only once the test opens the gate: a handler of the path that
// waits for it on the server's connection thread. The gate opens at the latest when it goes.
class Gate {
public:
    Gate() : opened_(promise_.get_future().share()) {}
    ~Gate() { open(); }
    Gate(const Gate&) = delete;
    Gate& operator=(const Gate&) = delete;

    DevServer::Handler answering(Answer answer) const
    {
        // The handler holds its own share of the future, so it does not refer back to the gate.
        // The answer is copied on return, so the handler can serve several requests; once the gate
        // is open they are answered without waiting.
        return [opened = opened_, answer = std::move(answer)](const ReceivedRequest&) {
            opened.wait();
            return answer;
        };
    }
    void open()
    {
        // A promise throws when its value is set twice, and the destructor calls open again after
        // a test has already done so.
        if (!done_) {
            done_ = true;
            promise_.set_value();
        }
    }

private:
    // Declared before opened_, because members are built in the order of declaration and opened_
    // is taken from this promise.
    std::promise<void> promise_;
    std::shared_future<void> opened_;
    // Used on the test's thread alone; the server's thread learns of the opening through the
    // future.
    bool done_ = false;
};

class ListPagingTest : public ScreenTest {
protected:
    // Shows the list after scripting its first page; returns once that page is on screen.
    std::shared_ptr<RecordListScreen> showList(Answer first)
    {
        // Scripted before the screen exists, because showing it sends the first request.
        server.script("GET", recordsPath, std::move(first));
        auto screen = make<RecordListScreen>();
        window->setRootViewController(screen);
        drain();
        // EXPECT and not ASSERT, which cannot be used in a function that returns a value.
        EXPECT_TRUE(waitForAnswers(recordsPath, ++expected));
        drain();
        return screen;
    }
    // A pull, then the answer the server was told to give for it.
    void pull(const std::shared_ptr<RecordListScreen>& screen, bool up, Answer answer)
    {
        server.script("GET", recordsPath, std::move(answer));
        // Up asks for the next page, down for page 1 again.
        up ? list_drivers::pullUp(screen->table()) : list_drivers::pullDown(screen->table());
        EXPECT_TRUE(waitForAnswers(recordsPath, ++expected));
        drain();
    }
    // The index counts from zero, with the request of showList as 0. An index past the last
    // request makes at throw, which fails the test.
    std::string pageNoOfRequest(std::size_t index) const
    {
        const auto requests = requestsTo(recordsPath);
        for (const auto& [key, value] : requests.at(index).query) {
            if (key == "pageNo") {
                return value;
            }
        }
        return "";
    }
    static RefreshState footerState(RecordListScreen& screen) { return screen.table()->refreshFooter()->state(); }

    // Answers waited for so far by showList, pull and the retry. Tests that hold answers back name
    // the totals themselves.
    std::size_t expected = 0;
};

TEST_F(ListPagingTest, ReachingTheEndAndRefreshingLoadsLaterPagesAgain)
{
    auto screen = showList(records("a", 20));
    pull(screen, true, records("b", 20));
    pull(screen, true, records("c", 7));
    // 20 + 20 + 7 records; the short third page is what ends the list.
    EXPECT_EQ(screen->datas().size(), 47U);
    EXPECT_EQ(screen->ids().back(), "c7");
    EXPECT_EQ(footerState(*screen), RefreshState::noMoreData);

    pull(screen, false, records("n", 20));
    // The refresh replaced the 47 rows and made the footer usable again.
    EXPECT_EQ(screen->datas().size(), 20U);
    EXPECT_EQ(footerState(*screen), RefreshState::idle);
    pull(screen, true, records("m", 20));
    // Requests 0 to 3 asked for a, b, c and n, so index 4 is the pull-up after the refresh. It
    // asks for page 2 and not 4.
    EXPECT_EQ(pageNoOfRequest(4), "2");
    EXPECT_EQ(screen->datas().size(), 40U);
    EXPECT_EQ(screen->ids()[20], "m1");
}

TEST_F(ListPagingTest, AnEmptyFirstPageShowsTheOverlayUntilRowsArrive)
{
    auto screen = showList(Answer::envelope(200, "", "[]"));
    EXPECT_TRUE(screen->datas().empty());
    auto cover = pageLoadView(*screen->table());
    ASSERT_TRUE(cover);
    ASSERT_TRUE(cover->config());
    EXPECT_FALSE(cover->config()->isLoading);
    EXPECT_TRUE(cover->config()->titleAttr); // the empty-list text, in sight
    auto labels = findAll<UILabel>(cover);
    // The cover may hold hidden labels too, so the first visible one is taken as the text.
    const auto text = std::find_if(labels.begin(), labels.end(), [](const auto& label) { return !label->isHidden(); });
    ASSERT_NE(text, labels.end());
    // Frames are read below, so the layout has to be up to date first.
    cover->layoutIfNeeded();
    // The label's place in its container plus the container's place in the cover: 100 and 20 would
    // give 120. The two checks then keep the text's top and bottom edges inside the cover.
    const CGFloat top = (*text)->superview()->frame().minY() + (*text)->frame().minY();
    EXPECT_GT(top, 0);
    EXPECT_LT(top + (*text)->frame().height(), cover->frame().height());

    pull(screen, false, records("a", 3));
    // Once rows arrive the overlay is gone from the table, not merely hidden.
    EXPECT_EQ(pageLoadView(*screen->table()), nullptr);
    EXPECT_TRUE(findLabel(screen->table(), "a3"));
}

TEST_F(ListPagingTest, AFailedLaterPageKeepsTheRowsAndIsAskedForAgain)
{
    auto screen = showList(records("a", 20));
    pull(screen, true, Answer::envelope(500, "Busy"));
    EXPECT_EQ(screen->datas().size(), 20U);
    EXPECT_EQ(footerState(*screen), RefreshState::idle);
    // The pull-up had moved it to 2, and the failure took that step back.
    EXPECT_EQ(screen->pageNumber, 1);

    pull(screen, true, records("b", 20));
    EXPECT_EQ(pageNoOfRequest(2), "2");
    EXPECT_EQ(screen->datas().size(), 40U);
    EXPECT_EQ(screen->ids()[20], "b1");
    EXPECT_EQ(pageLoadView(*screen->table()), nullptr);
}

TEST_F(ListPagingTest, AFailedFirstPageKeepsTheRowsOrShowsTheFailureWithARetry)
{
    // A failed pull-down keeps a full list and ends the spinner.
    auto screen = showList(records("a", 20));
    pull(screen, false, Answer::envelope(500, "Busy"));
    EXPECT_EQ(screen->datas().size(), 20U);
    EXPECT_FALSE(screen->table()->refreshHeader()->isRefreshing());
    EXPECT_EQ(pageLoadView(*screen->table()), nullptr);

    // Without rows: "Load error" for an answer, "Network error" for none; Retry pulls down.
    struct Case {
        Answer answer;
        std::string text;
        bool sentTwice; // the request layer sends a GET again once when the connection drops
    };
    for (const Case& failure : {Case{Answer::envelope(500, "Busy"), "Load error", false},
                                Case{Answer::dropped(), "Network error", true}}) {
        SCOPED_TRACE(failure.text);
        // An empty page first clears the rows, because a failure over existing rows keeps them and
        // shows no cover.
        pull(screen, false, Answer::envelope(200, "", "[]"));
        if (failure.sentTwice) {
            const std::size_t sent = requestsTo(recordsPath).size();
            // One answer for the first request and one for its repeat, so both attempts fail.
            server.script("GET", recordsPath, failure.answer);
            server.script("GET", recordsPath, failure.answer);
            list_drivers::pullDown(screen->table());
            // Waits for both requests, counted from before the pull, instead of using pull, which
            // waits for a single answer.
            ASSERT_TRUE(waitFor([&] { return requestsTo(recordsPath).size() == sent + 2; }));
            ASSERT_TRUE(waitFor([&] {
                // Drained on each try, so that the callback which ends the refresh gets to run.
                drain();
                return !screen->table()->refreshHeader()->isRefreshing();
            }));
        } else {
            pull(screen, false, failure.answer);
        }
        auto cover = pageLoadView(*screen->table());
        ASSERT_TRUE(cover && cover->config());
        EXPECT_EQ(cover->config()->titleAttr->string(), failure.text);
        EXPECT_TRUE(findLabel(cover, failure.text));
        EXPECT_FALSE(screen->table()->refreshHeader()->isRefreshing());
    }
    server.script("GET", recordsPath, records("r", 3));
    // The button belongs to the cover left by the last case of the loop, the dropped connection.
    auto retry = findButton(pageLoadView(*screen->table()), "Retry");
    ASSERT_TRUE(retry);
    synthetic_touches::tap(retry);
    ASSERT_TRUE(waitForAnswers(recordsPath, ++expected));
    drain();
    EXPECT_EQ(screen->ids(), ids("r", 3));
    EXPECT_EQ(pageLoadView(*screen->table()), nullptr);
}

TEST_F(ListPagingTest, ALaterPageOvertakenByAPullDownIsDroppedWhenItComesLast)
{
    auto screen = showList(records("a", 20));
    server.script("GET", recordsPath, records("b", 20).held());
    list_drivers::pullUp(screen->table());
    // Page 2's request must be at the server before the next answer is scripted, or the two
    // requests could take each other's answers.
    ASSERT_TRUE(waitFor([&] { return requestsTo(recordsPath).size() == 2; }));

    pull(screen, false, records("n", 20)); // answered at once, before page 2
    server.releaseHeld();
    // The answers for a and n were the first two; the released page 2 is the third.
    ASSERT_TRUE(waitForAnswers(recordsPath, 3));
    drain();
    // Had page 2 been added to the new list, there would be 40 rows.
    EXPECT_EQ(screen->datas().size(), 20U);
    EXPECT_EQ(screen->ids().front(), "n1");
    EXPECT_FALSE(screen->table()->refreshHeader()->isRefreshing());
}

TEST_F(ListPagingTest, ALaterPageOvertakenByAPullDownIsDroppedWhenItComesFirst)
{
    auto screen = showList(records("a", 20));
    server.script("GET", recordsPath, records("b", 20).held());
    list_drivers::pullUp(screen->table());
    ASSERT_TRUE(waitFor([&] { return requestsTo(recordsPath).size() == 2; }));

    // The new first page waits at the server until page 2 has been handled.
    Gate gate;
    // Held by a gate and not by held(), so that releaseHeld below lets page 2 go while this page
    // stays back.
    server.handle("GET", recordsPath, gate.answering(records("n", 20)));

    // Not done through pull, which would wait for an answer that the gate is still keeping back.
    list_drivers::pullDown(screen->table());
    ASSERT_TRUE(waitFor([&] { return requestsTo(recordsPath).size() == 3; }));
    server.releaseHeld();
    // The answers so far are the first page and the released page 2.
    ASSERT_TRUE(waitForAnswers(recordsPath, 2));
    drain();
    EXPECT_EQ(screen->ids().front(), "a1"); // page 2 dropped: nothing changed
    EXPECT_EQ(screen->datas().size(), 20U);

    gate.open();
    ASSERT_TRUE(waitForAnswers(recordsPath, 3));
    drain();
    EXPECT_EQ(screen->datas().size(), 20U);
    EXPECT_EQ(screen->ids().front(), "n1");
    // The overtaken pull-up must not leave the footer loading.
    EXPECT_EQ(footerState(*screen), RefreshState::idle);
}

// Page numbers repeat: a load-more asked for before a pull-down asks for the same number as one
// asked for after it. The first one's answer belongs to the list before the pull-down.
TEST_F(ListPagingTest, ALaterPageOfAnEarlierLoadIsDroppedThoughItsNumberIsCurrentAgain)
{
    auto screen = showList(records("a", 20));
    server.script("GET", recordsPath, records("b", 20).held()); // page 2 before the pull-down
    list_drivers::pullUp(screen->table());
    ASSERT_TRUE(waitFor([&] { return requestsTo(recordsPath).size() == 2; }));
    pull(screen, false, records("n", 20));
    Gate gate;
    server.handle("GET", recordsPath, gate.answering(records("m", 20))); // page 2 after it
    // Sends a second load-more while the first is still held, which works because the pull-down
    // has ended the footer's earlier loading.
    list_drivers::pullUp(screen->table());
    ASSERT_TRUE(waitFor([&] { return requestsTo(recordsPath).size() == 4; }));
    // Requests 0 to 3 are a, b, n and m, so this is the second request for page 2.
    EXPECT_EQ(pageNoOfRequest(3), "2");

    server.releaseHeld();
    // Answered so far are a, n and the late b, while m waits at the gate.
    ASSERT_TRUE(waitForAnswers(recordsPath, 3));
    drain();
    EXPECT_EQ(screen->ids(), ids("n", 20));
    // The dropped answer must not end the loading that belongs to the newer request.
    EXPECT_EQ(footerState(*screen), RefreshState::refreshing); // still waiting for its own page 2

    gate.open();
    ASSERT_TRUE(waitForAnswers(recordsPath, 4));
    drain();
    auto both = ids("n", 20);
    const auto second = ids("m", 20);
    both.insert(both.end(), second.begin(), second.end());
    EXPECT_EQ(screen->ids(), both);
    EXPECT_EQ(footerState(*screen), RefreshState::idle);
}

TEST_F(ListPagingTest, AFirstPageOfAnEarlierLoadIsDroppedWhenAReloadOvertookIt)
{
    auto screen = showList(records("a", 20));
    server.script("GET", recordsPath, records("old", 20).held());
    screen->reload();
    ASSERT_TRUE(waitFor([&] { return requestsTo(recordsPath).size() == 2; }));
    server.script("GET", recordsPath, records("new", 5));
    screen->reload();
    // These two answers are the first page and the second reload; the first reload is still held.
    ASSERT_TRUE(waitForAnswers(recordsPath, 2));

    server.releaseHeld();
    ASSERT_TRUE(waitForAnswers(recordsPath, 3));
    drain();
    // Both reloads asked for page 1, so the page number alone could not tell the late answer from
    // the current one.
    EXPECT_EQ(screen->ids(), ids("new", 5));
}

} // namespace
