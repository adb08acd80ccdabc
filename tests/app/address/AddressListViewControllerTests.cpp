// The address list against the server peer: its loads (every appearance, a pull-down, after a
// row's set-default or delete), a failed load that keeps the rows, the "Manage"/"Finish" toggle
// with the rows' edit form, the confirmations with the address taken when tapped, the two
// modes' row taps, the rows' sizes, the fault table of both requests and the gallery.
#include "app/address/AddressAddViewController.hpp"
#include "app/address/AddressListViewController.hpp"
#include "app/address/view/AddressEditListCell.hpp"
#include "app/address/view/AddressListCell.hpp"
#include "app/base/view/EdgeLabel.hpp"
#include "app/popup/AlertActionPopupView.hpp"
#include "app/resources/Localized.hpp"
#include "app/resources/R.hpp"
#include "app/tools/Color.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/ui/controllers/PopupPresentationController.hpp"
#include "platform/ui/controllers/ToastCenter.hpp"
#include "platform/ui/controllers/UIBarButtonItem.hpp"
#include "platform/ui/controllers/UINavigationItem.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/ui/lists/refresh/RefreshHeader.hpp"
#include "platform/ui/testing/ListDrivers.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "tests/app/base/GalleryPicture.hpp"
#include "tests/app/support/FaultTable.hpp"
#include "tests/app/support/StoreTest.hpp"
#include "tests/support/ui/ViewQueries.hpp"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr char kListPath[] = "/user/address/all/list";
constexpr char kDefaultPath[] = "/user/address/set/default";
constexpr char kDeletePath[] = "/user/address/deleteAddress";

// Ann is the default and comes first, Bob is second. The text carries no ids; the sandbox gives
// them out, which is why the tests ask idOf() instead of naming a number.
const char* const kTwo = R"([{"city":"London","country":"GB","detailedAddress":"Flat 2, 221B Baker Street",)"
                         R"("firstName":"Ann","lastName":"Lee","mobile":"44-20-7946-0000","default":true},)"
                         R"({"city":"Leeds","country":"GB","detailedAddress":"4 Park Row","firstName":"Bob",)"
                         R"("lastName":"Ray","mobile":"+44-7700900123","default":false}])";

// Each test starts signed in with the two addresses of kTwo in the peer's book, but with no list
// on screen until it calls show(). The helpers look rows, buttons and popups up afresh at each
// call, since a reload or a toggle can change what they find.
class AddressListTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        setBundle(make<Bundle>(std::filesystem::path(VORLIX_SOURCE_DIR) / "app" / "Resources")); // the icons
        signIn(email);
        ASSERT_TRUE(sandbox().setAddresses(email, kTwo));
    }

    // Runs what is queued on the main loop and returns; it does not wait for an answer still on
    // its way. Use settle() where a request is involved.
    static void drain() { RunLoop::main().runUntilIdle(); }
    // The first drain lets queued work send its requests, as the count in flight could otherwise
    // be zero before anything began. The second handles what the answers queued, and the layout
    // brings the cells up to date. A failed ASSERT leaves only this helper, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    void settle()
    {
        drain();
        ASSERT_TRUE(waitFor([] { return HTTPClient::shared().requestsInFlight() == 0; }));
        drain();
        list->view()->layoutIfNeeded();
    }
    // Pushes the list (pick mode with a block) and waits for its first load.
    void show(std::function<void(const AddressListModel&)> block = nullptr)
    {
        // Each call makes a new controller and points list at it. A second show() in one test
        // therefore pushes a new list above whatever is on the stack, and the helpers then speak
        // of the new one.
        list = make<AddressListViewController>();
        // Set before the push, so that the list is in its mode from its first appearance on. A
        // null block means manage mode.
        list->block = std::move(block);
        navigation->pushViewController(list, false);
        ASSERT_NO_FATAL_FAILURE(settle());
    }
    // Reads the peer's book, not the screen, by position. Storing a book again gives new ids, so a
    // test that needs an old id must take it before the change.
    std::int64_t idOf(std::size_t index)
    {
        return nlohmann::json::parse(sandbox().addresses(email))[index]["id"].get<std::int64_t>();
    }
    // Asks the controller as the table's data source, so the count does not depend on which cells
    // are laid out.
    int rows() { return list->numberOfRowsInSection(*list->table(), 0); }
    // Serves both forms of a row: the edit cell is reached through the same type, and tests tell
    // the two apart with a further cast to AddressEditListCell.
    std::shared_ptr<AddressListCell> cell(int row)
    {
        return std::dynamic_pointer_cast<AddressListCell>(list->table()->cellForRow({0, row}));
    }
    std::shared_ptr<UIButton> barButton()
    {
        return std::dynamic_pointer_cast<UIButton>(list->navigationItem()->rightBarButtonItem()->customView());
    }
    // The row's set-default button, by what it reads.
    std::shared_ptr<UIButton> defaultButton(int row)
    {
        // The title depends on whether the row is the default, so both are tried. They are English
        // texts, so this finds nothing under another language; the gallery uses deleteButton(),
        // which goes by image.
        auto found = findButton(cell(row), "Make this my default address");
        return found ? found : findButton(cell(row), "Default address");
    }
    std::shared_ptr<UIButton> editIcon(int row)
    {
        // Icon buttons have no title to look for, so the image tells them apart.
        return find<UIButton>(cell(row), [](const UIButton& button) { return button.currentImage() == RI::icon_limit_edit(); });
    }
    std::shared_ptr<UIButton> deleteButton(int row)
    {
        // Takes a button that has an image other than the edit icon. One more icon button in the
        // row would make this ambiguous.
        return find<UIButton>(cell(row), [](const UIButton& button) {
            return button.currentImage() && button.currentImage() != RI::icon_limit_edit();
        });
    }
    // Null both when nothing is presented and when what is presented is not a popup, so a test can
    // use it to show that no popup came up.
    std::shared_ptr<UIView> popupOnScreen()
    {
        auto controller = std::dynamic_pointer_cast<PopupPresentationController>(navigation->presentedViewController());
        return controller ? controller->popupView() : nullptr;
    }
    // Finds the button by its title in the current language. The drain runs the button's action
    // but does not wait for the request it may send, so a "Confirm" is followed by settle() where
    // the answer matters.
    void tapInPopup(const std::string& title)
    {
        auto popup = popupOnScreen();
        ASSERT_TRUE(popup);
        synthetic_touches::tap(findButton(popup, title));
        drain();
    }
    void toggleManage()
    {
        synthetic_touches::tap(barButton());
        drain();
        // The toggle changes the kind of cell, so the layout has to run before a test asks for a
        // row again.
        list->view()->layoutIfNeeded();
    }
    bool showsEmpty() { return findLabel(list->view(), "There is no data") != nullptr; }
    // The header is checked first because the table may have none.
    bool refreshing() { return list->table()->refreshHeader() && list->table()->refreshHeader()->isRefreshing(); }

    // Keeps the list alive beside the navigation stack. A test about the list going away must
    // reset this as well as pop the screen.
    std::shared_ptr<AddressListViewController> list;
};

TEST_F(AddressListTest, TheRowsShowTheBookAndEveryAppearanceLoadsItAgain)
{
    show();
    EXPECT_EQ(list->title(), "Delivery Address");
    // The counts of requests run on through the whole test: 1 for the first appearance, 2 after
    // the pull-down, 3 after coming back from the form, 4 for the held load.
    EXPECT_EQ(requestsTo(kListPath).size(), 1u);
    ASSERT_EQ(rows(), 2);
    EXPECT_TRUE(findLabel(cell(0), "Ann Lee"));
    EXPECT_TRUE(findLabel(cell(0), "44-20-7946-0000")) << "the phone as the server gives it";
    EXPECT_TRUE(findLabel(cell(0), "Flat 2, 221B Baker Street"));
    EXPECT_TRUE(findLabel(cell(0), "Default"));
    EXPECT_TRUE(findLabel(cell(1), "Bob Ray"));
    EXPECT_FALSE(findLabel(cell(1), "Default")) << "the badge only on the default";
    EXPECT_EQ(barButton()->currentTitle(), "Manage");
    EXPECT_FALSE(showsEmpty());

    list_drivers::pullDown(list->table());
    ASSERT_NO_FATAL_FAILURE(settle());
    EXPECT_EQ(requestsTo(kListPath).size(), 2u);

    synthetic_touches::tap(findButton(list->view(), "Add a new address"));
    drain();
    auto form = std::dynamic_pointer_cast<AddressAddViewController>(navigation->topViewController());
    ASSERT_TRUE(form);
    // No id means a new address; the form opened from a row carries that row's id.
    EXPECT_FALSE(form->addressId);
    // The book changes while the form covers the list, so "Cy Ng" can only show if coming back
    // fetched again.
    ASSERT_TRUE(sandbox().setAddresses(email, R"([{"city":"York","country":"GB","firstName":"Cy","lastName":"Ng"}])"));
    navigation->popViewController(false);
    ASSERT_NO_FATAL_FAILURE(settle());
    EXPECT_EQ(requestsTo(kListPath).size(), 3u) << "coming back into view loads again";
    ASSERT_EQ(rows(), 1);
    EXPECT_TRUE(findLabel(cell(0), "Cy Ng"));

    // A start while the header refreshes starts nothing more.
    server.script("GET", kListPath, Answer::envelope(200, "", "[]").held());
    // Called directly to stand for an appearance. The scripted answer is held, so the header keeps
    // refreshing while the next two starts are tried.
    list->viewWillAppear(false);
    ASSERT_TRUE(waitFor([this] { return requestsTo(kListPath).size() == 4; }));
    EXPECT_TRUE(refreshing());
    list->viewWillAppear(false);
    list_drivers::pullDown(list->table());
    // Must come before settle(), which waits until no request is in flight.
    server.releaseHeld();
    ASSERT_NO_FATAL_FAILURE(settle());
    // Still four: neither the second appearance nor the pull-down sent a request of its own,
    // during the refresh or queued for after it.
    EXPECT_EQ(requestsTo(kListPath).size(), 4u);
    EXPECT_TRUE(showsEmpty()) << "an empty answer";
}

TEST_F(AddressListTest, AFailedLoadKeepsTheRowsAndAnEmptyBookStillWorks)
{
    show();
    ASSERT_EQ(rows(), 2);
    // An error with a message, a broken connection and an error with an empty message. Each must
    // leave both rows in place and end the refresh, or the next pull-down in the loop could not
    // start a load.
    for (const Answer& failure : {Answer::envelope(500, "Service busy"), Answer::dropped(), Answer::envelope(603, "")}) {
        // A scripted answer serves one request. After the loop, loads reach the sandbox's book
        // again.
        server.script("GET", kListPath, failure);
        list_drivers::pullDown(list->table());
        ASSERT_NO_FATAL_FAILURE(settle());
        EXPECT_EQ(rows(), 2) << "the rows it had";
        EXPECT_FALSE(showsEmpty());
        EXPECT_FALSE(refreshing());
    }

    // An empty book that loads well is not a failure: here the rows do go and the empty text takes
    // their place.
    ASSERT_TRUE(sandbox().setAddresses(email, "[]"));
    list_drivers::pullDown(list->table());
    ASSERT_NO_FATAL_FAILURE(settle());
    EXPECT_EQ(rows(), 0);
    EXPECT_TRUE(showsEmpty());
    // The toggle must not depend on there being rows, and the empty text has to outlast it.
    toggleManage();
    EXPECT_EQ(barButton()->currentTitle(), "Finish");
    EXPECT_TRUE(list->editFlag());
    EXPECT_TRUE(showsEmpty());
    synthetic_touches::tap(findButton(list->view(), "Add a new address"));
    drain();
    EXPECT_TRUE(std::dynamic_pointer_cast<AddressAddViewController>(navigation->topViewController()));
    navigation->popViewController(false);
    ASSERT_NO_FATAL_FAILURE(settle());
    EXPECT_TRUE(list->editFlag()) << "the edit state lasts";
    EXPECT_EQ(barButton()->currentTitle(), "Finish");
}

TEST_F(AddressListTest, ManageShowsTheEditRowsAndTheDefaultMovesAfterAConfirmation)
{
    show();
    // In the edit form each row shows a set-default button whose title and colour follow the row's
    // default flag: grey-toned text for the one that is the default, blue for one that can become
    // it.
    toggleManage();
    EXPECT_EQ(barButton()->currentTitle(), "Finish");
    ASSERT_TRUE(std::dynamic_pointer_cast<AddressEditListCell>(cell(0)));
    EXPECT_EQ(defaultButton(0)->currentTitle(), "Default address");
    EXPECT_EQ(defaultButton(0)->currentTitleColor(), Color::subText());
    EXPECT_EQ(defaultButton(1)->currentTitle(), "Make this my default address");
    EXPECT_EQ(defaultButton(1)->currentTitleColor(), Color::systemBlue());

    synthetic_touches::tap(defaultButton(0)); // already the default
    drain();
    // Nothing to change, so not even a confirmation comes up.
    EXPECT_FALSE(popupOnScreen());

    synthetic_touches::tap(defaultButton(1));
    drain();
    EXPECT_TRUE(findLabel(popupOnScreen(), "Are you sure you want to set the address as the default address?"));
    ASSERT_NO_FATAL_FAILURE(tapInPopup("Cancel"));
    EXPECT_TRUE(requestsTo(kDefaultPath).empty()) << "Cancel sends nothing";

    // activities() still counts an indicator that has gone, as the checks below show, so the test
    // compares totals before and after instead of expecting one in an empty list.
    const std::size_t indicators = ToastCenter::shared().activities().size();
    synthetic_touches::tap(defaultButton(1));
    drain();
    ASSERT_NO_FATAL_FAILURE(tapInPopup("Confirm"));
    ASSERT_NO_FATAL_FAILURE(settle());
    // A copy taken once the answer is in. The size is asserted before sent[0] is read, since an
    // empty list has no first element.
    const auto sent = requestsTo(kDefaultPath);
    ASSERT_EQ(sent.size(), 1u);
    // Setting the default changes neither the order nor the ids, so position 1 is still the
    // address that was tapped. Form fields are text, hence the conversion.
    EXPECT_EQ(sent[0].field("addressId"), std::to_string(idOf(1)));
    EXPECT_EQ(ToastCenter::shared().activities().size(), indicators + 1) << "one window indicator";
    EXPECT_FALSE(anIndicatorShows());
    // One load from show() and one after the peer confirmed. The moved default below comes with
    // that second load.
    EXPECT_EQ(requestsTo(kListPath).size(), 2u) << "the list reloaded";
    EXPECT_EQ(defaultButton(1)->currentTitle(), "Default address");
    EXPECT_FALSE(findLabel(cell(0), "Default"));
    EXPECT_TRUE(ToastCenter::shared().toasts().empty()) << "no toast on success";
    EXPECT_TRUE(std::dynamic_pointer_cast<AddressEditListCell>(cell(0))) << "the edit form stays";

    toggleManage();
    EXPECT_EQ(barButton()->currentTitle(), "Manage");
    EXPECT_FALSE(std::dynamic_pointer_cast<AddressEditListCell>(cell(0)));
}

TEST_F(AddressListTest, DeleteSendsTheAddressWhoseIconWasTappedEvenAfterAReload)
{
    show();
    toggleManage();
    // Taken now because the book is replaced twice below, and each replacement gives out new ids.
    const std::int64_t first = idOf(0);

    // Another popup is on screen: the confirmation waits behind it in the queue.
    // (The icon was tapped in the same turn as the other popup came up.)
    make<AlertActionPopupView>(std::nullopt, NSAttributedString("Another message", AlertActionPopupView::attributes()),
                               std::vector<AlertActionModel>{{"OK", AlertActionType::sure}})
        ->showPopup();
    // The action goes straight to the button before the loop runs, so both popups are asked for in
    // the same turn and the order of the queue is put to the test.
    deleteButton(0)->sendActions(UIControlEvents::touchUpInside);
    drain();
    EXPECT_TRUE(findLabel(popupOnScreen(), "Another message"));

    // Meanwhile the list reloads, and row 0 now shows another address.
    ASSERT_TRUE(sandbox().setAddresses(email, R"([{"city":"York","country":"GB","firstName":"Cy","lastName":"Ng","default":true}])" ));
    // A load can run while a popup is up; it must neither close the popup nor alter the address
    // the waiting confirmation holds.
    list->viewWillAppear(false);
    ASSERT_NO_FATAL_FAILURE(settle());
    ASSERT_TRUE(findLabel(cell(0), "Cy Ng"));
    ASSERT_TRUE(sandbox().setAddresses(email, kTwo)); // the peer's book as before, with new ids
    // Closing the first popup brings up the queued one, which is why the next check finds the
    // delete question without another tap.
    ASSERT_NO_FATAL_FAILURE(tapInPopup("OK"));
    EXPECT_TRUE(findLabel(popupOnScreen(), "Are you sure you want to delete the address?"));
    ASSERT_NO_FATAL_FAILURE(tapInPopup("Confirm"));
    ASSERT_NO_FATAL_FAILURE(settle());
    const auto sent = requestsTo(kDeletePath);
    ASSERT_EQ(sent.size(), 1u);
    // If the row were looked up at "Confirm", the id sent would be that of "Cy Ng", who holds row
    // 0 by then. The restored book has new ids, so only the field sent is checked here, not what
    // the delete did.
    EXPECT_EQ(sent[0].field("addressId"), std::to_string(first)) << "the address whose icon was tapped";

    // The default one deletes like any other; "Cancel" sends nothing.
    show();
    // The edit state belongs to one controller. The list just pushed starts in "Manage", so it has
    // to be toggled again.
    toggleManage();
    synthetic_touches::tap(deleteButton(0));
    drain();
    ASSERT_NO_FATAL_FAILURE(tapInPopup("Cancel"));
    // The count includes the delete confirmed earlier in this test, so one means that "Cancel"
    // added none.
    EXPECT_EQ(requestsTo(kDeletePath).size(), 1u);
    // Read before the delete, after which position 0 is Bob.
    const std::int64_t theDefault = idOf(0);
    synthetic_touches::tap(deleteButton(0));
    drain();
    ASSERT_NO_FATAL_FAILURE(tapInPopup("Confirm"));
    ASSERT_NO_FATAL_FAILURE(settle());
    ASSERT_EQ(requestsTo(kDeletePath).size(), 2u);
    EXPECT_EQ(requestsTo(kDeletePath)[1].field("addressId"), std::to_string(theDefault));
    ASSERT_EQ(rows(), 1);
    EXPECT_TRUE(findLabel(cell(0), "Bob Ray"));
    EXPECT_TRUE(findLabel(cell(0), "Default")) << "the one left is the default";
}

TEST_F(AddressListTest, ASuccessElsewhereReloadsOnlyWhenTheListComesBack)
{
    show();
    toggleManage();
    synthetic_touches::tap(defaultButton(1));
    drain();
    auto popup = popupOnScreen();
    ASSERT_TRUE(popup);
    // Scripted just before "Confirm" and held, so the list can be covered while its request is
    // still open.
    server.script("POST", kDefaultPath, Answer::envelope(200, "").held());
    synthetic_touches::tap(findButton(popup, "Confirm"));
    drain();
    // Makes sure the request has reached the server before the other screen is pushed. Otherwise
    // the test would not show an answer arriving while the list is covered.
    ASSERT_TRUE(waitFor([this] { return requestsTo(kDefaultPath).size() == 1; }));
    navigation->pushViewController(make<UIViewController>(), false);
    drain();
    server.releaseHeld();
    ASSERT_NO_FATAL_FAILURE(settle());
    // Only the load from show(). The indicator must still go, although the list is not on display
    // to see the answer.
    EXPECT_EQ(requestsTo(kListPath).size(), 1u) << "not the screen on display: no reload";
    EXPECT_FALSE(anIndicatorShows());
    navigation->popViewController(false);
    ASSERT_NO_FATAL_FAILURE(settle());
    // No reload is lost by skipping it: the list loads on appearing in any case, and does so once,
    // not twice.
    EXPECT_EQ(requestsTo(kListPath).size(), 2u);
}

TEST_F(AddressListTest, PickModeHandsTheTappedRowOverOnce)
{
    std::vector<AddressListModel> picked;
    show([&](const AddressListModel& address) { picked.push_back(address); });
    toggleManage(); // a tap also picks while the rows are in their edit form
    // Counts requests to all paths, so that after the pick neither a reload nor any other call can
    // slip by.
    const std::size_t sent = server.received().size();
    list_drivers::tapRow(list->table(), {0, 1});
    drain();
    ASSERT_EQ(picked.size(), 1u);
    EXPECT_EQ(picked[0].addressId, idOf(1));
    // The block is handed the full list record of the row, not just its id, so the caller needs no
    // request to show it.
    EXPECT_EQ(picked[0].name, "Bob Ray");
    EXPECT_EQ(picked[0].mobile, "+44-7700900123");
    // The screen that was there before the list is on top again without the block having popped
    // anything.
    EXPECT_EQ(navigation->topViewController(), screen) << "the list pops itself";
    ASSERT_NO_FATAL_FAILURE(settle());
    EXPECT_EQ(server.received().size(), sent) << "no further request";

    // The edit icon opens the form and picks nothing; the back button calls nothing.
    picked.clear();
    show([&](const AddressListModel& address) { picked.push_back(address); });
    // In pick mode the row and its icon do different things: the row picks, the icon edits. A tap
    // on the icon must not count as a tap on the row as well.
    synthetic_touches::tap(editIcon(0));
    drain();
    auto form = std::dynamic_pointer_cast<AddressAddViewController>(navigation->topViewController());
    ASSERT_TRUE(form);
    EXPECT_EQ(form->addressId, idOf(0));
    navigation->popViewController(false);
    ASSERT_NO_FATAL_FAILURE(settle());
    EXPECT_EQ(navigation->topViewController(), list);
    // Leaving this way is not a choice, so the block stays uncalled.
    navigation->popViewController(false);
    drain();
    EXPECT_TRUE(picked.empty());
}

TEST_F(AddressListTest, ManageModeOpensTheFormOfATappedRow)
{
    // Without a block a row tap edits, and this holds for the plain rows too: the test never
    // toggles to the edit form.
    show();
    list_drivers::tapRow(list->table(), {0, 1});
    drain();
    auto form = std::dynamic_pointer_cast<AddressAddViewController>(navigation->topViewController());
    ASSERT_TRUE(form);
    EXPECT_EQ(form->addressId, idOf(1));
}

TEST_F(AddressListTest, ALongAddressWrapsAndTheRowGrows)
{
    const std::string longLine = "Flat 12, Block C, The Old Biscuit Factory, 100 Clements Road, Bermondsey, "
                                 "London, near the station and the park, opposite the library";
    // The long line is joined straight into the JSON, so it must not contain quotes or
    // backslashes.
    ASSERT_TRUE(sandbox().setAddresses(
        email, R"([{"country":"GB","firstName":"Ann","lastName":"Lee","mobile":"1","detailedAddress":")" + longLine +
                   R"("},{"country":"GB","firstName":"Bob","lastName":"Ray","mobile":"2","detailedAddress":"4 Park Row"}])"));
    show();
    // Rows size themselves from their content. A fixed height would cut the long address off or
    // leave the short row with empty space.
    EXPECT_EQ(list->table()->rowHeight(), UITableView::automaticDimension);
    auto tall = cell(0);
    auto shortRow = cell(1);
    const auto line = findLabel(tall, longLine);
    ASSERT_TRUE(line);
    EXPECT_GT(line->frame().height(), 2 * 14.0) << "several lines";
    EXPECT_GT(tall->frame().height(), shortRow->frame().height());
    // The name keeps its one-line height, so the extra height of the row goes to the address.
    EXPECT_EQ(findLabel(tall, "Ann Lee")->frame().height(), 18);
}

TEST_F(AddressListTest, ALateAnswerAfterTheListIsGoneDoesNothing)
{
    show();
    // Held so that the load is still open when the list is released.
    server.script("GET", kListPath, Answer::envelope(200, "", "[]").held());
    list_drivers::pullDown(list->table());
    ASSERT_TRUE(waitFor([this] { return requestsTo(kListPath).size() == 2; }));
    // A weak reference, so that watching the list does not keep it alive.
    std::weak_ptr<AddressListViewController> gone = list;
    navigation->popViewController(false);
    // The fixture's own reference has to go too. After the drain nothing may hold the list, and
    // that includes the open request: a callback with a strong reference would fail the check
    // below.
    list.reset();
    drain();
    EXPECT_FALSE(gone.lock());
    // The answer now meets no list. Nothing is left to inspect, so the test passes if handling the
    // answer touches nothing that has been freed.
    server.releaseHeld();
    ASSERT_TRUE(waitFor([] { return HTTPClient::shared().requestsInFlight() == 0; }));
    drain();
}

TEST_F(AddressListTest, GalleryOfTheAddressList)
{
    const std::string wrapped = R"([{"country":"GB","firstName":"Ann","lastName":"Lee","mobile":"44-20-7946-0000",)"
                                R"("default":true,"detailedAddress":"Flat 12, Block C, The Old Biscuit Factory, 100 )"
                                R"(Clements Road, Bermondsey, London, near the station and the park"},)"
                                R"({"country":"GB","firstName":"Bob","lastName":"Ray","mobile":"+44-7700900123",)"
                                R"("detailedAddress":"4 Park Row, Leeds"}])";
    for (const char* language : {"en", "zh-Hans"}) {
        // Set before show(), so that the list builds its texts in this language. Each language
        // gives four pictures: the rows, the edit form with a wrapped address, the delete
        // confirmation and the empty list.
        Localized::manager().setLanguage(language);
        ASSERT_TRUE(sandbox().setAddresses(email, kTwo));
        show();
        galleryPicture(*window, home(), std::string("address-list-") + language);
        ASSERT_TRUE(sandbox().setAddresses(email, wrapped));
        list->viewWillAppear(false);
        ASSERT_NO_FATAL_FAILURE(settle());
        toggleManage();
        galleryPicture(*window, home(), std::string("address-list-edit-") + language);
        synthetic_touches::tap(deleteButton(1));
        drain();
        galleryPicture(*window, home(), std::string("address-list-confirm-") + language);
        // The title comes from the resources because it changes with the language; the literal
        // "Cancel" would only be found in the English round.
        ASSERT_NO_FATAL_FAILURE(tapInPopup(RS::btn_Cancel()));
        ASSERT_TRUE(sandbox().setAddresses(email, "[]"));
        list->viewWillAppear(false);
        ASSERT_NO_FATAL_FAILURE(settle());
        galleryPicture(*window, home(), std::string("address-list-empty-") + language);
        // Takes the list off the stack, so that the next language starts from the same screen.
        navigation->popViewController(false);
        drain();
    }
}

// Whatever the server or the network does to a set-default or a delete, the indicator goes, the
// row stays as it was unless the peer confirmed (the list then reloads), one message for a
// failure, and one request for one "Confirm".
class AddressListFaultTest : public FaultTest<AddressListTest> {
protected:
    // One scenario for both requests, handed to checkRule() as steps: setUp opens the
    // confirmation, tap answers it, and state reports what the screen shows afterwards. The steps
    // share the count of loads held in lists.
    void check(const char* path)
    {
        std::size_t lists = 0;
        checkRule({.method = "POST",
                   .path = path,
                   .good = [] { return Answer::envelope(200, "success"); },
                   .setUp =
                       [&] {
                           show();
                           toggleManage();
                           // The path is turned into a string because comparing two char pointers
                           // would compare addresses, not text. Row 1 is Bob, who is not the
                           // default: on row 0 the set-default button would bring up no
                           // confirmation.
                           synthetic_touches::tap(path == std::string(kDefaultPath) ? defaultButton(1) : deleteButton(1));
                           drain();
                           // Taken after the list is up and before "Confirm", so that any load
                           // beyond it comes from the request under test.
                           lists = requestsTo(kListPath).size();
                       },
                   .tap = [&] { tapInPopup("Confirm"); },
                   .state =
                       [&] {
                           drain();
                           list->view()->layoutIfNeeded();
                           // There is no toast on success, so a further load of the list is the
                           // sign that the screen took the answer as one.
                           const bool reloaded = requestsTo(kListPath).size() > lists;
                           // Usable means that no popup is left over and both rows are there. This
                           // holds for a delete that succeeds as well: the scripted 200 answers in
                           // place of the sandbox, whose book keeps both addresses for the reload.
                           return ScreenState{.usable = !popupOnScreen() && rows() == 2 && findLabel(cell(1), "Bob Ray"),
                                              .succeeded = reloaded};
                       }});
    }
};

TEST_P(AddressListFaultTest, SetDefaultEndsInAStateThePersonUnderstands)
{
    check(kDefaultPath);
}

TEST_P(AddressListFaultTest, DeleteEndsInAStateThePersonUnderstands)
{
    check(kDeletePath);
}
// Supplies the parameters for the two TEST_P cases above, which GoogleTest cannot run without an
// instantiation.
VORLIX_FAULT_TABLE(AddressListFaultTest);

} // namespace
