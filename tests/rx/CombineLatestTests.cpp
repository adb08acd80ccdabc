/*
 * Checks how combineLatest joins the newest values of two or three sources, as a tuple or through
 * a selector. Nothing comes out until every source has given a value; after that each new value
 * yields one result with the latest of the others. BehaviorSubject sources deliver during
 * subscribe(), PublishSubject ones only on a later onNext, and the tests rely on that difference.
 * Disposing, directly or through a DisposeBag, ends the subscriptions to the sources.
 */
#include "platform/rx/CombineLatest.hpp"
#include "platform/rx/DisposeBag.hpp"
#include "platform/rx/Subjects.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

using rx::BehaviorSubject;
using rx::Disposable;
using rx::DisposeBag;
using rx::Observable;
using rx::PublishSubject;

namespace {

TEST(CombineLatest, WaitsForEverySourceThenGivesOneTuplePerValue)
{
    BehaviorSubject<std::string> email("");
    PublishSubject<int> code;
    std::vector<std::tuple<std::string, int>> seen;
    DisposeBag bag;
    rx::combineLatest(email.asObservable(), code.asObservable())
        .subscribe([&](const std::tuple<std::string, int>& values) { seen.push_back(values); })
        .disposed(bag);
    EXPECT_TRUE(seen.empty()); // the code has given nothing yet
    // Replaces the initial "" before the code has a value, so the empty text never appears in a
    // tuple.
    email.onNext("a@b.c");
    EXPECT_TRUE(seen.empty());
    code.onNext(1);
    code.onNext(1); // not de-duplicated
    email.onNext("x@y.z");
    EXPECT_EQ(seen, (std::vector<std::tuple<std::string, int>>{{"a@b.c", 1}, {"a@b.c", 1}, {"x@y.z", 1}}));
}

TEST(CombineLatest, ThreeSourcesWithASelectorGiveAFirstValueAtSetUp)
{
    BehaviorSubject<std::string> first("Ann");
    BehaviorSubject<std::string> last("");
    BehaviorSubject<int> age(30);
    std::vector<bool> complete;
    auto subscription = rx::combineLatest(first.asObservable(), last.asObservable(), age.asObservable(),
                                          [](const std::string& f, const std::string& l, int a) {
                                              return !f.empty() && !l.empty() && a >= 18;
                                          })
                            .subscribe([&](const bool& ok) { complete.push_back(ok); });
    // Three initial values give one result, not three. It is false because the last name is empty;
    // "Lee" then makes it true, and age 12 makes it false again.
    EXPECT_EQ(complete, std::vector<bool>{false}); // during subscribe()
    last.onNext("Lee");
    age.onNext(12);
    EXPECT_EQ(complete, (std::vector<bool>{false, true, false}));

    subscription.dispose();
    last.onNext("Li");
    EXPECT_EQ(complete.size(), 3u);
}

TEST(CombineLatest, DisposingEndsEverySourceSubscription)
{
    int live = 0;
    auto tracked = [&live](int value) {
        // Counts subscriptions: up on subscribe, down when the returned Disposable runs. The value
        // is given before that Disposable exists, so combineLatest must cope with a source that
        // delivers during its own subscription.
        return Observable<int>::create([&live, value](Observable<int>::OnNext onNext) {
            ++live;
            onNext(value);
            return Disposable([&live] { --live; });
        });
    };
    std::vector<int> sums;
    {
        DisposeBag bag;
        rx::combineLatest(tracked(2), tracked(3), [](int a, int b) { return a + b; })
            .subscribe([&](const int& sum) { sums.push_back(sum); })
            .disposed(bag);
        // Both sources are held while the bag lives; leaving the scope destroys the bag and must
        // release both.
        EXPECT_EQ(live, 2);
    }
    EXPECT_EQ(live, 0);
    EXPECT_EQ(sums, std::vector<int>{5});
}

TEST(CombineLatest, ASubscriberMayFeedASourceFromInsideItsCall)
{
    PublishSubject<int> a;
    BehaviorSubject<int> b(0);
    std::vector<std::tuple<int, int>> seen;
    DisposeBag bag;
    rx::combineLatest(a.asObservable(), b.asObservable())
        .subscribe([&](const std::tuple<int, int>& values) {
            seen.push_back(values);
            // Feeds b on {1, 0} only. The resulting {1, 5} fails the condition, so the exchange
            // ends after one step.
            if (std::get<0>(values) == 1 && std::get<1>(values) == 0) {
                b.onNext(5); // no deadlock: delivered after this call's value
            }
        })
        .disposed(bag);
    a.onNext(1);
    EXPECT_EQ(seen, (std::vector<std::tuple<int, int>>{{1, 0}, {1, 5}}));
}

} // namespace
