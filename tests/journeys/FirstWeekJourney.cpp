// One person's first week with the app, end to end, on a fresh data folder: signing up with the
// e-mail code, the identity check that the operator approves, an address, money arriving, a
// card applied for, issued, delivered and activated, and then everything a card and a wallet do;
// a friend invited, and the profile. A picture after each step, named by it; the peer's money
// adds up after each step that moves some; and at the end every balance and record the screens
// showed is what the peer holds.
#include "app/account/UserManager.hpp"
#include "app/card/model/CardModel.hpp"
#include "app/resources/Localized.hpp"
#include "app/launcher/LocalServer.hpp"
#include "devserver/service/Sandbox.hpp"
#include "platform/ui/controllers/ToastCenter.hpp"
#include "platform/foundation/Decimal.hpp"
#include "tests/journeys/AccountJourney.hpp"
#include "tests/journeys/WalletTiles.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

const std::string kPerson = "ann.lee@example.com";
const std::string kAnnsPassword = "Secret#2024";
const std::string kFriend = "friend.of.ann@example.com";
constexpr char kNumber[] = "701234567";

// An amount text of the peer's as the screens write it: no trailing zeros.
std::string amountText(const nlohmann::json& amount)
{
    return Decimal::fromString(amount.is_string() ? amount.get<std::string>() : amount.dump()).stringValue();
}

class FirstWeekJourney : public AccountJourney {
protected:
    void SetUp() override
    {
        AccountJourney::SetUp();
        countCodeRefusals();
    }

    devserver::Sandbox& sandbox() { return server->sandbox(); }

    // As the base's, after checking that the refusals of new codes so far were told, and counting
    // those of the next run.
    void relaunch()
    {
        expectCodeRefusalsTold();
        AccountJourney::relaunch();
        countCodeRefusals();
    }

    // The peer answers the two requests for a code through its sandbox as always; each refusal of
    // a new code (632: the one sent less than a minute ago still works) is counted.
    void countCodeRefusals()
    {
        devserver::Sandbox* peer = &server->sandbox();
        for (const char* path : {"/user/vcode/send", "/user/vcode/sendToCurrentUser"}) {
            server->handle("POST", path, [peer, refusals = codeRefusals_](const ReceivedRequest& request) {
                auto answer = peer->answer(request);
                if (!answer) {
                    return Answer::envelope(500, "no answer");
                }
                const auto body = nlohmann::json::parse(answer->body, nullptr, false);
                if (body.is_object() && body.value("code", 0) == 632) {
                    ++*refusals;
                }
                return *answer;
            });
        }
    }
    // Every refusal of a new code the peer answered since the last check was told on screen, once
    // each, in the app's language of the moment.
    void expectCodeRefusalsTold()
    {
        const std::set<std::string> texts = {"The code already sent still works; you can ask for a new one when the countdown ends",
                                             "已发送的验证码仍然有效，倒计时结束后可重新获取"};
        const auto toasts = ToastCenter::shared().toasts();
        const auto told = std::count_if(toasts.begin(), toasts.end(), [&](const ToastRecord& toast) { return texts.count(toast.text) > 0; });
        EXPECT_EQ(told, codeRefusals_->exchange(0)) << "each refused new code is told once";
        codeRefusalsSeen_ += told;
        ToastCenter::shared().clearRecords();
    }

    // The step's picture, named by it, once the step has ended.
    void pictureOf(const std::string& step) { ASSERT_TRUE(journey->snapshot(step)); }

    // After a step that moved money: no money appeared or vanished.
    void expectMoneyAddsUp(const std::string& step)
    {
        EXPECT_EQ(sandbox().conservationProblems(), std::vector<std::string>{}) << "after " << step;
    }

    // From the profile tab: the settings, the language row, the language and its save button
    // (each titled in the language of the moment), and back to the rebuilt profile tab.
    void chooseLanguage(const std::string& row, const std::string& language, const std::string& save)
    {
        ASSERT_TRUE(journey->tapImage("icon_profile_setting"));
        ASSERT_TRUE(journey->tap(row));
        ASSERT_TRUE(journey->tap(language));
        ASSERT_TRUE(journey->tap(save));
        ASSERT_TRUE(journey->back());
    }
    // Me, then logOut().
    void signOut()
    {
        ASSERT_TRUE(journey->tap("Me"));
        ASSERT_NO_FATAL_FAILURE(logOut());
    }
    // From the profile tab: the settings, "Log Out" and its confirmation; the welcome page.
    void logOut()
    {
        ASSERT_TRUE(journey->tapImage("icon_profile_setting"));
        ASSERT_TRUE(journey->tap("Log Out"));
        ASSERT_TRUE(journey->tap("Confirm"));
        ASSERT_TRUE(journey->shows("Get Started")) << journey->describe();
    }

    // What the screen shows now, kept by the name of what it is, to hold against the peer's
    // records at the end.
    void keep(const std::string& screen) { kept_[screen] = journey->visibleTexts(); }
    bool showed(const std::string& screen, const std::string& text) const
    {
        const auto found = kept_.find(screen);
        return found != kept_.end() && std::find(found->second.begin(), found->second.end(), text) != found->second.end();
    }
    std::string kept(const std::string& screen) const
    {
        std::string texts;
        for (const auto& text : kept_.count(screen) ? kept_.at(screen) : std::vector<std::string>{}) {
            texts += text + " | ";
        }
        return screen + " showed: " + texts;
    }

    // One command of the operator's, done as the peer's operator does it.
    StepResult operate(const std::string& line)
    {
        const std::string answer = sandbox().operatorCommand(line);
        if (answer.rfind("error: ", 0) == 0) {
            return StepResult::failed() << line << ": " << answer;
        }
        return StepResult::done();
    }

    int codeRefusalsSeen_ = 0;

private:
    std::map<std::string, std::vector<std::string>> kept_;
    std::shared_ptr<std::atomic<int>> codeRefusals_ = std::make_shared<std::atomic<int>>(0);
};

TEST_F(FirstWeekJourney, OnePersonsFirstWeekFromSignUpToSignOut)
{
    // 1. Sign up with the e-mail code.
    ASSERT_TRUE(journey->shows("Create an account")) << "a fresh data folder starts signed out; " << journey->describe();
    ASSERT_NO_FATAL_FAILURE(askForCode(kPerson, kAnnsPassword));
    ASSERT_TRUE(journey->typeIntoFocus(code(kPerson)));
    ASSERT_TRUE(journey->tap("Verfiy"));
    ASSERT_TRUE(UserManager::isLogin());
    ASSERT_NO_FATAL_FAILURE(pictureOf("signed up"));

    // 2. The identity check: the form, the SMS code, the photos.
    ASSERT_TRUE(journey->tap("Me"));
    EXPECT_TRUE(journey->shows("Unsubmitted")) << journey->describe();
    ASSERT_TRUE(journey->tap("KYC"));
    // The region the form offers first, the first of the peer's list.
    EXPECT_TRUE(journey->shows("Afghanistan")) << journey->describe();
    ASSERT_NO_FATAL_FAILURE(fillRow("First Name", "ann"));
    ASSERT_NO_FATAL_FAILURE(fillRow("Last Name", "lee"));
    ASSERT_NO_FATAL_FAILURE(fillRow("Phone Number", kNumber));
    ASSERT_TRUE(journey->tap("Get Code"));
    const std::string mobile = std::string("+93-") + kNumber;
    ASSERT_NO_FATAL_FAILURE(fillRow("Verification Code", sandbox().lastCode(mobile, "PHONE")));
    ASSERT_TRUE(journey->swipe(SwipeDirection::up)); // the lower rows out from under the button
    ASSERT_TRUE(journey->tap("Date of birth"));
    ASSERT_TRUE(journey->tap("Confirm"));
    ASSERT_TRUE(journey->scrollTo("ID Type"));
    ASSERT_TRUE(journey->tap("ID Type"));
    ASSERT_TRUE(journey->tap("ID Card"));
    ASSERT_NO_FATAL_FAILURE(fillRow("ID Number", "D7654321"));
    // The region asks for no proof of address: both sides of the card.
    ASSERT_NO_FATAL_FAILURE(uploadPhoto("Upload front side", "icon_kyc_identity_front"));
    ASSERT_NO_FATAL_FAILURE(uploadPhoto("Upload back side", "icon_kyc_identity_back"));
    EXPECT_EQ(sandbox().uploads(kPerson).size(), 2u);
    ASSERT_TRUE(journey->tap("Submit"));
    EXPECT_TRUE(journey->shows("Submission Successful!")) << journey->describe();
    ASSERT_TRUE(journey->tap("Confirm"));
    EXPECT_TRUE(journey->shows("Reviewing")) << journey->describe();
    EXPECT_EQ(sandbox().identityStatus(kPerson), "PENDING_REVIEW");
    ASSERT_NO_FATAL_FAILURE(pictureOf("identity check sent"));

    // 3. The operator approves it; the next time the app opens, the profile tab shows it.
    ASSERT_TRUE(operate("approve " + kPerson));
    EXPECT_EQ(sandbox().identityStatus(kPerson), "APPROVED");
    relaunch();
    ASSERT_TRUE(journey->tap("Me"));
    EXPECT_TRUE(journey->shows("Approved")) << journey->describe();
    ASSERT_NO_FATAL_FAILURE(pictureOf("identity approved"));

    // 4. An address, from the settings.
    ASSERT_TRUE(journey->tapImage("icon_profile_setting"));
    ASSERT_TRUE(journey->tap("Address"));
    ASSERT_TRUE(journey->tap("Add a new address"));
    ASSERT_NO_FATAL_FAILURE(fillAddressForm("Ann"));
    ASSERT_NO_FATAL_FAILURE(doneTyping());
    ASSERT_TRUE(journey->tap("Submit")) << journey->describe();
    EXPECT_TRUE(journey->shows("Delivery Address")) << journey->describe();
    EXPECT_EQ(nlohmann::json::parse(sandbox().addresses(kPerson)).size(), 1u);
    ASSERT_NO_FATAL_FAILURE(pictureOf("address added"));
    ASSERT_TRUE(journey->back());
    ASSERT_TRUE(journey->back());

    // 5. USDT arrives at the wallet (before the card, whose fee it pays): the deposit page shows
    // the account's address on the first network, and the operator has 200 USDT arrive there.
    ASSERT_TRUE(journey->tap("Wallet"));
    ASSERT_TRUE(journey->tap("Deposit"));
    EXPECT_TRUE(journey->shows("USDT(TRC20)")) << journey->describe();
    std::string address;
    for (const auto& info : nlohmann::json::parse(sandbox().depositAddresses(kPerson))) {
        address = info["network"] == "TRC20" ? info["address"].get<std::string>() : address;
    }
    EXPECT_TRUE(journey->shows(address)) << address << "; " << journey->describe();
    ASSERT_NO_FATAL_FAILURE(pictureOf("the deposit address"));
    ASSERT_TRUE(journey->act("200 USDT arrive at the TRC20 address", [&] { return operate("deposit " + address + " 200"); }));
    ASSERT_TRUE(journey->back());
    EXPECT_EQ(walletTile("USDT"), "200") << journey->describe();
    ASSERT_NO_FATAL_FAILURE(expectMoneyAddsUp("the deposit"));
    ASSERT_NO_FATAL_FAILURE(pictureOf("USDT arrived"));

    // 6. A card product, and the application with its fee, paid in USDT.
    ASSERT_TRUE(journey->tap("Card"));
    ASSERT_TRUE(journey->tap("Apply"));
    EXPECT_TRUE(journey->shows("Add Card")) << journey->describe();
    ASSERT_TRUE(journey->type("ann lee", "Only English letters are supported."));
    ASSERT_NO_FATAL_FAILURE(doneTyping());
    keep("the application form");
    ASSERT_TRUE(journey->tap("Apply"));
    ASSERT_EQ(nlohmann::json::parse(sandbox().cardApplications(kPerson)).size(), 1u);
    EXPECT_TRUE(journey->shows("PENDING_ISSUE")) << journey->describe();
    ASSERT_NO_FATAL_FAILURE(expectMoneyAddsUp("the application"));
    ASSERT_NO_FATAL_FAILURE(pictureOf("card applied for"));

    // 7. The operator issues the card and delivers it; the next time the app opens, it is there to
    // sign for.
    ASSERT_TRUE(journey->act("the operator issues the card", [&] { return operate("issue " + kPerson); }));
    ASSERT_TRUE(journey->act("the operator delivers the card", [&] { return operate("deliver " + kPerson); }));
    relaunch();
    EXPECT_TRUE(journey->shows("The card has been delivered, please sign for it")) << journey->describe();
    ASSERT_NO_FATAL_FAILURE(pictureOf("card delivered"));
    ASSERT_TRUE(journey->tap("Sign For")) << journey->describe();
    ASSERT_TRUE(journey->tap("Sign For")) << "the confirmation's; " << journey->describe();
    EXPECT_EQ(nlohmann::json::parse(sandbox().cards(kPerson))[0]["status"], "PENDING_ACTIVATION");
    ASSERT_NO_FATAL_FAILURE(pictureOf("card signed for"));

    // 8-9. Activated by its first top-up from the wallet, then topped up again.
    ASSERT_TRUE(journey->tap("Activate")) << journey->describe();
    ASSERT_TRUE(journey->type("20", "Available 190.099009"));
    ASSERT_NO_FATAL_FAILURE(doneTyping());
    ASSERT_TRUE(journey->tap("Confirm"));
    EXPECT_TRUE(journey->shows("Deposit has been successful")) << journey->describe();
    ASSERT_TRUE(journey->tap("Confirm"));
    EXPECT_EQ(nlohmann::json::parse(sandbox().cards(kPerson))[0]["status"], "ACTIVE");
    ASSERT_NO_FATAL_FAILURE(expectMoneyAddsUp("the activation"));
    ASSERT_NO_FATAL_FAILURE(pictureOf("card activated"));
    // The activation reloaded the balances: the deposit page offers what the wallet holds now.
    ASSERT_TRUE(journey->tap("Deposit"));
    ASSERT_TRUE(journey->type("30", "Available 170.099009"));
    ASSERT_NO_FATAL_FAILURE(doneTyping());
    ASSERT_TRUE(journey->tap("Confirm"));
    EXPECT_TRUE(journey->shows("Deposit has been successful")) << journey->describe();
    ASSERT_TRUE(journey->tap("Confirm"));
    ASSERT_NO_FATAL_FAILURE(expectMoneyAddsUp("the top-up"));
    ASSERT_NO_FATAL_FAILURE(pictureOf("card topped up"));

    // 10. The card's data behind the e-mail code, as its issue made it.
    const std::int64_t cardId = nlohmann::json::parse(sandbox().cards(kPerson))[0]["cardId"];
    ASSERT_TRUE(journey->tap("CVV"));
    ASSERT_NO_FATAL_FAILURE(continueWithCode(code(kPerson)));
    const auto cardData = nlohmann::json::parse(sandbox().cardData(kPerson, cardId));
    for (const char* key : {"cardNumber", "cardCvv", "cardHolder"}) {
        EXPECT_TRUE(journey->shows(cardData.value(key, std::string("no ") + key))) << cardData << "; " << journey->describe();
    }
    ASSERT_NO_FATAL_FAILURE(pictureOf("card data"));
    ASSERT_TRUE(journey->tapBackdrop());

    // 11. A new PIN from the card's detail page, which has the rows of everything the new card
    // does.
    const std::string faceNumber =
        listFromJSON<CardModel>(Json::parse(cardsAsListed(kPerson)).value_or(Json())).at(0).u_cardNumber;
    ASSERT_TRUE(journey->tap(faceNumber)) << journey->describe();
    for (const char* row : {"Card Data", "Lock Card", "Change Phone", "Change PIN"}) {
        EXPECT_TRUE(journey->scrollTo(row)) << row << "; " << journey->describe();
    }
    ASSERT_NO_FATAL_FAILURE(pictureOf("the new card's detail page"));
    ASSERT_TRUE(journey->tap("Change PIN"));
    ASSERT_NO_FATAL_FAILURE(continueWithCode(code(kPerson)));
    ASSERT_TRUE(journey->type("135790", "Please enter a 6-digit PIN"));
    ASSERT_NO_FATAL_FAILURE(doneTyping());
    ASSERT_TRUE(journey->tap("Continue"));
    EXPECT_TRUE(journey->saw("Successful")) << journey->describe();
    EXPECT_TRUE(sandbox().isCardPIN(kPerson, cardId, "135790"));
    ASSERT_NO_FATAL_FAILURE(pictureOf("PIN changed"));
    ASSERT_TRUE(journey->back()) << "from the detail page to the card tab";

    // 12. Locked and unlocked, each behind the e-mail code.
    ASSERT_TRUE(journey->tap("Lock"));
    ASSERT_NO_FATAL_FAILURE(continueWithCode(code(kPerson)));
    ASSERT_TRUE(journey->tap("Confirm"));
    EXPECT_EQ(nlohmann::json::parse(sandbox().cards(kPerson))[0]["status"], "LOCKED");
    ASSERT_NO_FATAL_FAILURE(pictureOf("card locked"));
    ASSERT_TRUE(journey->tap("Unlock"));
    ASSERT_NO_FATAL_FAILURE(continueWithCode(code(kPerson)));
    ASSERT_TRUE(journey->tap("Confirm"));
    EXPECT_EQ(nlohmann::json::parse(sandbox().cards(kPerson))[0]["status"], "ACTIVE");
    ASSERT_NO_FATAL_FAILURE(pictureOf("card unlocked"));

    // 13. A transfer to the demo account, by its e-mail address.
    ASSERT_TRUE(journey->tap("Wallet"));
    ASSERT_TRUE(journey->tap("Transfer"));
    ASSERT_TRUE(journey->type(localServerDemoEmail(), "Payee’s email or UID"));
    ASSERT_TRUE(journey->tap("Next"));
    ASSERT_TRUE(journey->type("25", "Available 140.099009"));
    ASSERT_NO_FATAL_FAILURE(doneTyping());
    ASSERT_TRUE(journey->tap("Confirm"));
    ASSERT_NO_FATAL_FAILURE(continueWithCode(code(kPerson)));
    keep("the transfer's result");
    ASSERT_NO_FATAL_FAILURE(pictureOf("sent to the demo account"));
    ASSERT_TRUE(journey->tap("Confirm"));
    ASSERT_NO_FATAL_FAILURE(expectMoneyAddsUp("the transfer"));

    // 14. USDT exchanged into dollars.
    ASSERT_TRUE(journey->tap("Exchange"));
    EXPECT_TRUE(journey->shows("1 USDT = 0.9999 USD")) << journey->describe();
    ASSERT_TRUE(journey->type("20", "Available 115.099009"));
    ASSERT_NO_FATAL_FAILURE(doneTyping());
    ASSERT_TRUE(journey->tapImage("exchange button"));
    keep("the exchange's result");
    ASSERT_NO_FATAL_FAILURE(pictureOf("USDT exchanged into dollars"));
    ASSERT_TRUE(journey->tap("Confirm"));
    ASSERT_NO_FATAL_FAILURE(expectMoneyAddsUp("the exchange"));

    // 15. USDT withdrawn to an outside address.
    ASSERT_TRUE(journey->tap("USDT"));
    ASSERT_TRUE(journey->tap("Withdraw"));
    ASSERT_TRUE(journey->type("TJRabPrwbZy45sbavfcjinPJC18kjpRTv8", "Select your address"));
    ASSERT_NO_FATAL_FAILURE(doneTyping());
    EXPECT_TRUE(journey->shows("TRC20")) << "the first network; " << journey->describe();
    ASSERT_TRUE(journey->type("30", "Amount"));
    ASSERT_NO_FATAL_FAILURE(doneTyping());
    keep("the withdraw form");
    ASSERT_TRUE(journey->tap("Withdraw"));
    ASSERT_NO_FATAL_FAILURE(continueWithCode(code(kPerson)));
    EXPECT_TRUE(journey->shows("Withdraw has been successful")) << journey->describe();
    ASSERT_NO_FATAL_FAILURE(pictureOf("USDT withdrawn"));
    ASSERT_TRUE(journey->tap("Confirm"));
    ASSERT_NO_FATAL_FAILURE(expectMoneyAddsUp("the withdrawal"));
    ASSERT_TRUE(journey->back()); // the asset's page shows it as it was when opened

    // 16. A friend invited: the code from the invite tab, the friend signing up with it in this
    // app, and the person back to find the friend in the invitee list.
    ASSERT_TRUE(journey->tap("Invite"));
    const std::string inviteCode = sandbox().inviteCode(kPerson);
    EXPECT_TRUE(journey->shows(inviteCode)) << journey->describe();
    ASSERT_NO_FATAL_FAILURE(pictureOf("the invitation code"));
    ASSERT_NO_FATAL_FAILURE(signOut());
    ASSERT_NO_FATAL_FAILURE(signUpWithInvitation(kFriend, "Friend#2024", inviteCode));
    ASSERT_NO_FATAL_FAILURE(pictureOf("the friend signed up"));
    ASSERT_NO_FATAL_FAILURE(signOut());
    ASSERT_TRUE(journey->tap("Get Started"));
    ASSERT_NO_FATAL_FAILURE(signIn(kPerson, kAnnsPassword));
    ASSERT_TRUE(journey->tap("Invite"));
    ASSERT_TRUE(journey->tap("Your invite history"));
    keep("the invitee list");
    ASSERT_NO_FATAL_FAILURE(pictureOf("the friend in the invitee list"));
    ASSERT_TRUE(journey->back());

    // 17. The profile: a nickname, the app in Chinese and back, and signing out.
    ASSERT_TRUE(journey->tap("Me"));
    ASSERT_TRUE(journey->tap("ann.lee"));
    ASSERT_TRUE(journey->clear("Nickname"));
    ASSERT_TRUE(journey->type("Annie", "Nickname"));
    ASSERT_TRUE(journey->tap("Done"));
    ASSERT_TRUE(journey->tap("Confirm")) << journey->describe();
    EXPECT_TRUE(journey->shows("Annie")) << journey->describe();
    ASSERT_NO_FATAL_FAILURE(pictureOf("the new nickname"));
    ASSERT_NO_FATAL_FAILURE(chooseLanguage("Language", "简体中文", "Save"));
    EXPECT_TRUE(journey->shows("钱包")) << journey->describe();
    ASSERT_NO_FATAL_FAILURE(pictureOf("the profile in Chinese"));
    ASSERT_TRUE(journey->tap("钱包"));
    ASSERT_NO_FATAL_FAILURE(pictureOf("the wallet in Chinese"));
    ASSERT_TRUE(journey->tap("卡片"));
    ASSERT_NO_FATAL_FAILURE(pictureOf("the card in Chinese"));
    // The rebuilt tab bar's profile tab lost its title when the language screen cleared the
    // screen's title: its icon.
    ASSERT_TRUE(journey->tapImage("icon_tabbar_profile"));
    ASSERT_NO_FATAL_FAILURE(chooseLanguage("语言", "English", "保存"));
    EXPECT_TRUE(journey->shows("Wallet")) << journey->describe();
    EXPECT_EQ(Localized::manager().currentLanguage(), "en");
    ASSERT_NO_FATAL_FAILURE(pictureOf("the profile in English again"));

    // 18. What the screens showed is what the peer holds: the wallet's tiles, the card's
    // balance and bills, and the records of the week.
    ASSERT_TRUE(journey->tap("Wallet"));
    for (const char* currency : {"USDT", "USD"}) {
        EXPECT_EQ(Decimal::fromString(walletTile(currency)), Decimal::fromString(*sandbox().assetBalance(kPerson, currency)))
            << currency << "; " << journey->describe();
    }
    const auto exchanges = nlohmann::json::parse(sandbox().exchanges(kPerson));
    ASSERT_EQ(exchanges.size(), 1u);
    const auto& exchange = exchanges[0];
    EXPECT_TRUE(showed("the exchange's result", "Received " + amountText(exchange["toAmount"]) + " USD")) << exchange << kept("the exchange's result");
    ASSERT_TRUE(journey->tap("Exchange"));
    ASSERT_TRUE(journey->tap("Detail"));
    EXPECT_TRUE(journey->shows(amountText(exchange["fromAmount"]) + " USDT converted to " + amountText(exchange["toAmount"]) + " USD"))
        << exchange << "; " << journey->describe();
    ASSERT_NO_FATAL_FAILURE(pictureOf("the exchange record"));
    ASSERT_TRUE(journey->back());
    ASSERT_TRUE(journey->back());

    const auto transfers = nlohmann::json::parse(sandbox().transfers(kPerson));
    ASSERT_EQ(transfers.size(), 1u);
    EXPECT_EQ(transfers[0]["payee"], localServerDemoEmail());
    EXPECT_TRUE(showed("the transfer's result", "Transfer " + amountText(transfers[0]["amount"]) + " " + transfers[0]["currency"].get<std::string>()))
        << transfers << kept("the transfer's result");

    const auto withdraws = nlohmann::json::parse(sandbox().cryptoWithdraws(kPerson));
    ASSERT_EQ(withdraws.size(), 1u);
    for (const std::string& text : {withdraws[0]["address"].get<std::string>(), withdraws[0]["network"].get<std::string>(),
                                    amountText(withdraws[0]["receiveAmount"]) + " USDT"}) {
        EXPECT_TRUE(showed("the withdraw form", text)) << text << "; " << withdraws << kept("the withdraw form");
    }

    const auto applications = nlohmann::json::parse(sandbox().cardApplications(kPerson));
    ASSERT_EQ(applications.size(), 1u);
    EXPECT_TRUE(showed("the application form", amountText(applications[0]["issuingFee"]) + "USDT")) << applications << kept("the application form");

    std::vector<std::string> invitees;
    for (const auto& invitee : nlohmann::json::parse(sandbox().invitees(kPerson, false))) {
        invitees.push_back(invitee["name"]);
        EXPECT_TRUE(showed("the invitee list", invitees.back())) << kept("the invitee list");
    }
    EXPECT_EQ(invitees, std::vector<std::string>{"friend.of.ann"});

    ASSERT_TRUE(journey->tap("Card"));
    const auto card = nlohmann::json::parse(sandbox().cards(kPerson))[0];
    const auto cardAssetId = card["cardAssetId"].get<std::int64_t>();
    EXPECT_TRUE(journey->shows("$" + amountText(*sandbox().cardBalance(kPerson, cardAssetId)))) << journey->describe();
    for (const auto& bill : nlohmann::json::parse(sandbox().cardBills(kPerson, cardAssetId))) {
        const Decimal amount = Decimal::fromString(bill["amount"].get<std::string>());
        const std::string shown = (amount.isNegative() ? "-" : "+") + bill["symbol"].get<std::string>() + (amount.isNegative() ? -amount : amount).stringValue();
        EXPECT_TRUE(journey->shows(shown)) << bill << "; " << journey->describe();
    }
    ASSERT_NO_FATAL_FAILURE(pictureOf("the card at the end of the week"));

    ASSERT_TRUE(journey->tapImage("icon_tabbar_profile"));
    ASSERT_NO_FATAL_FAILURE(logOut());
    EXPECT_FALSE(UserManager::isLogin());
    ASSERT_NO_FATAL_FAILURE(pictureOf("signed out"));
    expectCodeRefusalsTold();
    std::cerr << "new codes refused within a minute and told: " << codeRefusalsSeen_ << "\n";
}

} // namespace
