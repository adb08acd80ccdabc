/*
 * Exercises the default NotificationCenter: observers register under a name with an optional
 * object filter and an optional queue, and a post reaches the matching ones. Without a queue the
 * observer runs on the posting thread before post returns; with the main queue it waits until the
 * run loop is turned. Filters and targets are held weakly, and the registry may change while a
 * post is being delivered. The blocks capture test locals by reference, so they must not be called
 * once the test body has ended.
 */
#include "platform/foundation/NotificationCenter.hpp"

#include "platform/foundation/DispatchQueue.hpp"
#include "platform/foundation/ProcessState.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "tests/support/PlatformTest.hpp"
#include "tests/support/RealTimeBound.hpp"

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Frame {
    double x, y, width, height;
};

// A screen-like observer: records the names it was told about.
class Listener : public NSObject {
public:
    void heard(const Notification& notification) { names.push_back(notification.name); }
    std::vector<std::string> names;
};

class LoudListener : public Listener {};

// Two polymorphic bases so that a pointer to the second base has another address than the
// object: identity must come from the owner, not from the pointer value.
struct Named {
    virtual ~Named() = default;
    std::string title = "x";
};
struct Sized {
    virtual ~Sized() = default;
    int size = 1;
};
struct Field : Named, Sized {};

using NotificationCenterTest = PlatformTest;

} // namespace

TEST_F(NotificationCenterTest, PostDeliversEverythingSynchronouslyBeforeReturning)
{
    auto& center = NotificationCenter::defaultCenter();
    auto sender = std::make_shared<int>(7);
    std::vector<std::string> calls;
    Notification seen;

    // The two nullptr arguments are the object filter and the queue: no filter accepts a post with
    // whatever sender, and no queue means the block runs inside post.
    center.addObserver("keyboardWillShow", nullptr, nullptr, [&](const Notification& n) {
        calls.push_back("block");
        seen = n;
    });
    auto listener = make<Listener>();
    center.addObserver(listener, &Listener::heard, "keyboardWillShow");
    center.addObserver("languageChanged", nullptr, nullptr, [&](const Notification&) { calls.push_back("other"); });

    // userInfo values are held as std::any, so a reader must cast to the exact type stored: 0.25
    // goes in as a double and has to come out as a double.
    center.post("keyboardWillShow", sender, {{"frame", Frame{0, 500, 320, 216}}, {"duration", 0.25}});

    EXPECT_EQ(calls, std::vector<std::string>{"block"});
    EXPECT_EQ(listener->names, std::vector<std::string>{"keyboardWillShow"});
    EXPECT_EQ(seen.name, "keyboardWillShow");
    EXPECT_EQ(seen.object, sender);
    // Checked with ASSERT because the at() calls below would throw if the key were absent.
    ASSERT_EQ(seen.userInfo.count("frame"), 1u);
    EXPECT_EQ(std::any_cast<Frame>(seen.userInfo.at("frame")).y, 500);
    EXPECT_EQ(std::any_cast<double>(seen.userInfo.at("duration")), 0.25);
}

TEST_F(NotificationCenterTest, ObjectFilterMatchesTheSameObjectThroughAnyPointer)
{
    auto& center = NotificationCenter::defaultCenter();
    auto field = std::make_shared<Field>();
    std::shared_ptr<Sized> asBase = field;
    // The premise of the test: Sized is the second base, so asBase points further into the object
    // than field does. Were the addresses equal, a centre that compared raw pointers would pass
    // too.
    ASSERT_NE(static_cast<void*>(asBase.get()), static_cast<void*>(field.get()));
    int heard = 0;
    center.addObserver("textDidChange", asBase, nullptr, [&](const Notification&) { ++heard; });

    center.post("textDidChange", field);
    EXPECT_EQ(heard, 1);
    // Registered through Sized and posted through Named: both pointers share one owner, so they
    // count as the same object.
    center.post("textDidChange", std::static_pointer_cast<Named>(field));
    EXPECT_EQ(heard, 2);
    // Neither another Field nor a post without an object satisfies the filter, so the count stays
    // at 2.
    center.post("textDidChange", std::make_shared<Field>());
    center.post("textDidChange");
    EXPECT_EQ(heard, 2);
}

TEST_F(NotificationCenterTest, FilterObjectIsHeldWeaklyAndMatchesNothingOnceGone)
{
    auto& center = NotificationCenter::defaultCenter();
    auto field = std::make_shared<Field>();
    std::weak_ptr<Field> weakField = field;
    int heard = 0;
    center.addObserver("textDidChange", field, nullptr, [&](const Notification&) { ++heard; });
    field.reset();
    EXPECT_TRUE(weakField.expired());

    // An expired filter must not turn into no filter: new objects of the same type, and below a
    // post with no object at all, all leave the count at 0.
    for (int i = 0; i < 4; ++i) {
        center.post("textDidChange", std::make_shared<Field>());
    }
    center.post("textDidChange");
    EXPECT_EQ(heard, 0);
}

TEST_F(NotificationCenterTest, TargetIsHeldWeaklyAndRemovedByNameOrWhole)
{
    auto& center = NotificationCenter::defaultCenter();
    auto listener = make<LoudListener>(); // method of the base, target of the derived class
    center.addObserver(listener, &Listener::heard, "a");
    center.addObserver(listener, &Listener::heard, "b");
    center.addObserver(std::weak_ptr<LoudListener>(listener),
                       [](Listener& self, const Notification& n) { self.names.push_back(n.name + "!"); }, "c");

    // The pointer type does not matter here: the NSObject pointer finds the target registered as
    // LoudListener. Only its "a" entry goes, so "b" and "c" still arrive.
    center.removeObserver(std::static_pointer_cast<NSObject>(listener), "a");
    for (const char* name : {"a", "b", "c"}) {
        center.post(name);
    }
    EXPECT_EQ(listener->names, (std::vector<std::string>{"b", "c!"}));

    // Without a name, every registration of the target goes, including the one made with a lambda.
    // The list stays at the two names recorded earlier.
    center.removeObserver(listener);
    for (const char* name : {"a", "b", "c"}) {
        center.post(name);
    }
    EXPECT_EQ(listener->names.size(), 2u);

    // A target that is gone is neither kept alive nor called.
    auto gone = make<Listener>();
    std::weak_ptr<Listener> weakGone = gone;
    int heard = 0;
    // The target reaches the lambda as an argument. Capturing the shared_ptr in the lambda would
    // keep the target alive and defeat the weak hold.
    center.addObserver(gone, [&](Listener&, const Notification&) { ++heard; }, "a");
    gone.reset();
    EXPECT_TRUE(weakGone.expired());
    center.post("a");
    EXPECT_EQ(heard, 0);
}

TEST_F(NotificationCenterTest, ObserversMayChangeTheRegistryAndPostDuringDelivery)
{
    auto& center = NotificationCenter::defaultCenter();
    std::vector<std::string> calls;
    std::shared_ptr<NotificationObserver> later;
    auto target = make<Listener>();

    // The block reads later when it runs, not when it is registered, so later may be assigned
    // further down, as long as that happens before the first post.
    center.addObserver("tick", nullptr, nullptr, [&](const Notification&) {
        calls.push_back("first");
        // Both removed observers were registered after this one, so the running post has not
        // reached them yet. Removal takes effect at once, and they are skipped.
        center.removeObserver(later);
        center.removeObserver(target);
        // An observer added during a post is first called by the next post of that name.
        center.addObserver("tick", nullptr, nullptr, [&](const Notification&) { calls.push_back("added"); });
        // The nested post is delivered completely before this block returns, so "nested" is
        // recorded straight after "first".
        center.post("nested");
    });
    center.addObserver("nested", nullptr, nullptr, [&](const Notification&) { calls.push_back("nested"); });
    later = center.addObserver("tick", nullptr, nullptr, [&](const Notification&) { calls.push_back("removed"); });
    center.addObserver(target, &Listener::heard, "tick");

    center.post("tick");
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "nested"}));
    EXPECT_TRUE(target->names.empty());

    calls.clear();
    center.removeObserver(later); // already gone: ignored
    // The first post left one "added" observer, which is called now. This post adds a second one,
    // but that has to wait for a third post, hence a single "added" in the list.
    center.post("tick");
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "nested", "added"}));
}

TEST_F(NotificationCenterTest, PostFromAnotherThreadDeliversOnThatThread)
{
    auto& center = NotificationCenter::defaultCenter();
    std::thread::id deliveredOn;
    center.addObserver("downloaded", nullptr, nullptr,
                       [&](const Notification&) { deliveredOn = std::this_thread::get_id(); });

    auto posting = std::async(std::launch::async, [&] {
        center.post("downloaded");
        return std::this_thread::get_id(); // the observer has run by now
    });
    // The wait is bounded so that a post that hangs fails the test here, before get() would block
    // on it.
    ASSERT_EQ(posting.wait_for(kRealTimeBoundDuration), std::future_status::ready);
    // get() also orders the threads: the write to deliveredOn happened before it returns, so the
    // comparison below is not a data race.
    std::thread::id poster = posting.get();
    EXPECT_NE(poster, std::this_thread::get_id());
    EXPECT_EQ(deliveredOn, poster);
}

TEST_F(NotificationCenterTest, QueueObserverIsCalledThroughTheQueue)
{
    auto& center = NotificationCenter::defaultCenter();
    std::vector<std::thread::id> deliveredOn;
    auto token = center.addObserver("downloaded", nullptr, &DispatchQueue::main(),
                                    [&](const Notification&) { deliveredOn.push_back(std::this_thread::get_id()); });

    auto posting = std::async(std::launch::async, [&] { center.post("downloaded"); });
    ASSERT_EQ(posting.wait_for(kRealTimeBoundDuration), std::future_status::ready);
    EXPECT_TRUE(deliveredOn.empty()); // handed to the main queue, not run by the poster
    // Turns the main run loop on this thread, which is why the recorded id is the test's own and
    // not the poster's.
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(deliveredOn, std::vector<std::thread::id>{std::this_thread::get_id()});

    // Removed after the post but before the queue got to it: dropped.
    center.post("downloaded");
    // The delivery is already queued at this point, so the registration has to be checked again
    // when the queue runs it. The count stays at the 1 from the first post.
    center.removeObserver(token);
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(deliveredOn.size(), 1u);
}

TEST_F(NotificationCenterTest, ResetForgetsTheDefaultCentreAndItsObservers)
{
    int heard = 0;
    NotificationCenter::defaultCenter().addObserver("a", nullptr, nullptr, [&](const Notification&) { ++heard; });
    resetProcessState();
    // The centre is asked for again after the reset, so the post goes to whichever centre is the
    // default by then.
    NotificationCenter::defaultCenter().post("a");
    EXPECT_EQ(heard, 0);
}
