/*
 * Checks notification streams on the default NotificationCenter: when a subscription starts and
 * stops listening, how the filter object selects posts, and who keeps whom alive. Weak pointers
 * show what has been released after a dispose or a reset. LanguageLabel plays a typical
 * subscriber, whose own bag ends its subscription when it dies.
 */
#include "platform/rx/NotificationStream.hpp"

#include "platform/rx/DisposeBag.hpp"
#include "tests/support/PlatformTest.hpp"

#include <string>
#include <vector>

namespace {

// Listens to the language switch for as long as it lives.
class LanguageLabel : public NSObject {
public:
    std::vector<std::string> languages;

protected:
    // The subscriber holds the label weakly because the label's own bag holds the subscription; a
    // strong capture would close a cycle and the label would never be destroyed. The mapping
    // throws if "language" is absent or not a std::string.
    void initialize() override
    {
        rx::notification("languageChanged")
            .map([](const Notification& n) { return std::any_cast<std::string>(n.userInfo.at("language")); })
            .subscribe([weak = weakOf(this)](const std::string& language) {
                if (auto self = weak.lock()) {
                    self->languages.push_back(language);
                }
            })
            .disposed(bag_);
    }

private:
    rx::DisposeBag bag_;
};

using NotificationStreamTest = PlatformTest;

} // namespace

TEST_F(NotificationStreamTest, SubscribingObservesAndDisposingStops)
{
    auto& center = NotificationCenter::defaultCenter();
    auto field = std::make_shared<int>(1);
    // Captured by the subscriber below. Once the local pointer is reset, that capture alone keeps
    // it alive, so its expiry shows that the callback was destroyed.
    auto sentinel = std::make_shared<int>(0);
    std::weak_ptr<int> weakSentinel = sentinel;
    std::vector<std::string> seen;

    auto stream = rx::notification("textDidChange", field);
    center.post("textDidChange", field); // nobody subscribed yet
    rx::Disposable subscription = stream.subscribe([&seen, sentinel](const Notification& n) { seen.push_back(n.name); });
    sentinel.reset();

    center.post("textDidChange", field);
    // Holds an equal value but is a different object: the filter goes by identity.
    center.post("textDidChange", std::make_shared<int>(1)); // another object
    EXPECT_EQ(seen.size(), 1u);

    subscription.dispose();
    EXPECT_TRUE(weakSentinel.expired()); // the centre let go of the observer
    center.post("textDidChange", field);
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(NotificationStreamTest, StreamHoldsNeitherItsFilterObjectNorItsSubscriber)
{
    auto field = std::make_shared<int>(1);
    std::weak_ptr<int> weakField = field;
    auto stream = rx::notification("textDidChange", field);
    field.reset();
    EXPECT_TRUE(weakField.expired());
    int heard = 0;
    // The filter object is already gone. The stream must then match nothing, and not fall back to
    // hearing every object's posts.
    stream.subscribe([&](const Notification&) { ++heard; });
    NotificationCenter::defaultCenter().post("textDidChange", std::make_shared<int>(1));
    EXPECT_EQ(heard, 0);

    auto label = make<LanguageLabel>();
    std::weak_ptr<LanguageLabel> weakLabel = label;
    NotificationCenter::defaultCenter().post("languageChanged", nullptr, {{"language", std::string("zh-Hans")}});
    EXPECT_EQ(label->languages, std::vector<std::string>{"zh-Hans"});
    label.reset();
    EXPECT_TRUE(weakLabel.expired());
    // Its bag ended the subscription: a post its mapping could not read reaches nobody.
    EXPECT_NO_THROW(NotificationCenter::defaultCenter().post("languageChanged"));
}
