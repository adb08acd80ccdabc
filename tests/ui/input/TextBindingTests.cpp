// The text stream of a text field and its combination: what is delivered and when, and that
// subscriptions keep nobody alive.
#include "platform/rx/CombineLatest.hpp"
#include "platform/rx/DisposeBag.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/input/UITextFieldRx.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "tests/ui/input/TextInputFixture.hpp"

#include <gtest/gtest.h>

namespace {

using TextBindingTest = TextInputTest;

TEST_F(TextBindingTest, CurrentTextAtSubscriptionThenEveryEditingEventButNoWriteByCode)
{
    auto name = field("N");
    name->setText("Jo");
    Lines seen;
    rx::DisposeBag bag;
    rx::text(name).orEmpty().subscribe([&](const std::string& text) { seen.push_back(text); }).disposed(bag);
    EXPECT_EQ(seen, Lines{"Jo"});

    synthetic_touches::tap(name);     // begin
    name->typeForTesting("e");        // change
    name->setText("Joe Doe");         // silent
    name->sendActions(UIControlEvents::valueChanged); // code that wants observers to see its write
    name->resignFirstResponder();     // end: the same text again, not de-duplicated
    EXPECT_EQ(seen, (Lines{"Jo", "Jo", "Joe", "Joe Doe", "Joe Doe"}));
}

TEST_F(TextBindingTest, ARowThatFiltersItsOwnTextReportsOnlyAtBeginAndEnd)
{
    auto letters = field("L");
    auto filter = delegateFor(letters, "L");
    filter->shouldChange = false;
    filter->onChange = [](UITextField& field, NSRange, const std::string& typed) {
        field.setText(field.text().value_or("") + typed);
    };
    std::vector<std::optional<std::string>> seen;
    rx::DisposeBag bag;
    rx::text(letters).subscribe([&](const std::optional<std::string>& text) { seen.push_back(text); }).disposed(bag);
    letters->typeForTesting("ab");
    letters->resignFirstResponder();
    EXPECT_EQ(seen, (std::vector<std::optional<std::string>>{"", "", "ab"}));
}

// A screen-like owner that enables its button from two fields' texts.
class SignInForm : public NSObject {
public:
    SignInForm(std::shared_ptr<UITextField> email, std::shared_ptr<UITextField> password)
        : email(std::move(email)), password(std::move(password))
    {
    }
    std::shared_ptr<UITextField> email;
    std::shared_ptr<UITextField> password;
    std::shared_ptr<UIButton> signIn = make<UIButton>();
    int deliveries = 0;

protected:
    void initialize() override
    {
        rx::combineLatest(rx::text(email).orEmpty(), rx::text(password).orEmpty(),
                          [](const std::string& e, const std::string& p) { return !e.empty() && !p.empty(); })
            .subscribe([weak = weakOf(this)](const bool& enabled) {
                if (auto self = weak.lock()) {
                    ++self->deliveries;
                    self->signIn->setEnabled(enabled);
                }
            })
            .disposed(bag_);
    }

private:
    rx::DisposeBag bag_;
};

TEST_F(TextBindingTest, CombinedTextsEnableAButtonAndKeepNoOwnerAlive)
{
    auto email = make<UITextField>(CGRect{16, 100, 343, 44});
    auto password = make<UITextField>(CGRect{16, 160, 343, 44});
    window->addSubview(email);
    window->addSubview(password);
    email->setText("a@b.c");
    auto form = make<SignInForm>(email, password);
    EXPECT_EQ(form->deliveries, 1); // the first value at set-up: a prefilled e-mail, no password
    EXPECT_FALSE(form->signIn->isEnabled());
    password->typeForTesting(" ");
    EXPECT_TRUE(form->signIn->isEnabled());

    std::weak_ptr<SignInForm> gone = form;
    form.reset();
    EXPECT_TRUE(gone.expired());
    // Its subscriptions ended with its bag: the fields keep no action of theirs.
    EXPECT_EQ(email->allControlEvents(), UIControlEvents::none);
    EXPECT_EQ(password->allControlEvents(), UIControlEvents::none);

    // Nor does a subscription keep the field alive.
    rx::DisposeBag bag;
    rx::text(password).subscribe([](const std::optional<std::string>&) {}).disposed(bag);
    std::weak_ptr<UITextField> field = password;
    password->removeFromSuperview();
    password.reset();
    EXPECT_TRUE(field.expired());
}

} // namespace
