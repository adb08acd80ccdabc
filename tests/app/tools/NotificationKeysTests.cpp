// The app's notification names and their post and observe operations on the default centre.
#include "app/tools/NotificationKeys.hpp"
#include "platform/rx/DisposeBag.hpp"
#include "platform/rx/NotificationStream.hpp"
#include "tests/support/PlatformTest.hpp"

#include <set>

namespace {

// Checks the notification names and the helpers around them by sending real notifications and
// reading what a listener recorded. Listener has one method that takes the notification and one
// that takes nothing, so both callback shapes are covered. Expectations are read straight after
// post returns, with no queue drained in between, so delivery has to be synchronous. The last test
// covers lifetime: observing ends with the observer object or with the dispose bag.
class Listener : public NSObject {
public:
    void changed(const Notification& notification) { heard.push_back(notification); }
    void refresh() { ++refreshes; }

    std::vector<Notification> heard;
    int refreshes = 0;
};

using NotificationKeysTest = PlatformTest;

TEST_F(NotificationKeysTest, SeventeenNamesRoundTripExactly)
{
    const auto cases = allCases<NotificationKeys>();
    ASSERT_EQ(cases.size(), 17u);
    std::set<std::string> names;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(static_cast<std::size_t>(cases[i]), i); // the table follows the declaration
        const std::string name = toNotificationName(cases[i]);
        EXPECT_EQ(fromRaw<NotificationKeys>(std::string_view(name)), cases[i]);
        names.insert(name);
    }
    // The set drops duplicates, so 17 entries mean that no two cases share a string.
    EXPECT_EQ(names.size(), 17u);
    // These strings can't be built from the case names: launchDisappear plus a suffix would give
    // launchDisappearNotification, which is not the expected value. They are pinned literally so
    // that a change of spelling shows up here.
    EXPECT_EQ(toNotificationName(NotificationKeys::livingSubscirbe), "livingSubscribeStateChangedNotification");
    EXPECT_EQ(toNotificationName(NotificationKeys::launchDisappear), "launchAdDisappearNotification");
    EXPECT_EQ(toNotificationName(NotificationKeys::introduceClose), "introducerCloseNotification");
    // A string outside the table gives nullopt, not some default case. That holds for a capital
    // first letter and for a name without its suffix.
    EXPECT_EQ(fromRaw<NotificationKeys>(std::string_view("LoginStateChangedNotification")), std::nullopt);
    EXPECT_EQ(fromRaw<NotificationKeys>(std::string_view("loginStateChanged")), std::nullopt);
}

TEST_F(NotificationKeysTest, PostsReachObserversBeforePostReturns)
{
    auto listener = make<Listener>();
    addObserver(NotificationKeys::addCard, listener, &Listener::changed);
    // The same object is registered twice under one name with different methods. Both
    // registrations stay active, so one post raises heard and refreshes by one each.
    addObserver(NotificationKeys::addCard, listener, &Listener::refresh);
    post(NotificationKeys::addCard);
    ASSERT_EQ(listener->heard.size(), 1u);
    EXPECT_EQ(listener->heard[0].name, "addCardNotification");
    EXPECT_EQ(listener->heard[0].object, nullptr);
    EXPECT_TRUE(listener->heard[0].userInfo.empty());
    EXPECT_EQ(listener->refreshes, 1);

    post(NotificationKeys::cardSecurity); // another name
    EXPECT_EQ(listener->heard.size(), 1u);

    // A name given directly, with an object and user info passed on unchanged.
    auto object = std::make_shared<int>(7);
    addObserver(std::string("customChanged"), listener, &Listener::changed);
    post("customChanged", object, {{"count", std::any(3)}});
    ASSERT_EQ(listener->heard.size(), 2u);
    EXPECT_EQ(listener->heard[1].object, object);
    EXPECT_EQ(std::any_cast<int>(listener->heard[1].userInfo.at("count")), 3);
}

TEST_F(NotificationKeysTest, AnObjectFilterLetsOnlyThatObjectsPostsThrough)
{
    auto listener = make<Listener>();
    auto card = std::make_shared<int>(1);
    addObserver(NotificationKeys::cardSecurity, listener, &Listener::changed, card);
    post(NotificationKeys::cardSecurity);
    // This object holds an equal value but has another address. The filter compares identity, so
    // of the three posts only the last, which carries card itself, is heard.
    post(NotificationKeys::cardSecurity, std::make_shared<int>(1));
    post(NotificationKeys::cardSecurity, card);
    ASSERT_EQ(listener->heard.size(), 1u);
    EXPECT_EQ(listener->heard[0].object, card);
}

TEST_F(NotificationKeysTest, ObserversThatAreGoneHearNothing)
{
    auto listener = make<Listener>();
    std::weak_ptr<Listener> weak = listener;
    addObserver(NotificationKeys::userInfo, listener, &Listener::refresh);
    listener.reset();
    EXPECT_TRUE(weak.expired()); // the centre does not keep it
    // The observer is already destroyed, so this post passes by completing without calling into
    // it.
    post(NotificationKeys::userInfo);

    int heard = 0;
    {
        // Leaving the block destroys the bag and ends the subscription. The post inside is counted
        // and the one after it is not, which leaves heard at 1.
        rx::DisposeBag bag;
        rx::notification(toNotificationName(NotificationKeys::userInfo))
            .subscribe([&](const Notification&) { ++heard; })
            .disposed(bag);
        post(NotificationKeys::userInfo);
    }
    post(NotificationKeys::userInfo);
    EXPECT_EQ(heard, 1);
}

} // namespace
