// A password's slow digest is checked and made outside the sandbox's lock (PasswordWork.hpp,
// PasswordPool.hpp): while a worker checks or makes one, the lock is free and another client's
// request is answered; a password changed meanwhile is checked anew, never taken on the digest it
// replaced; a password a store of before kept in its interim form becomes its slow digest at
// the account's first sign-in; and the workers run below the requests.
#include "devserver/service/PasswordPool.hpp"
#include "devserver/service/Sandbox.hpp"
#include "devserver/store/AccountStore.hpp"
#include "devserver/store/PasswordDigest.hpp"
#include "devserver/store/Statement.hpp"
#include "devserver/store/Store.hpp"
#include "tests/devserver/SandboxCall.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace {

using devserver::callSandbox;
using devserver::Sandbox;

constexpr std::int64_t kWorkStart = 1'700'000'000'000;

std::string storedPassword(Sandbox& sandbox, const std::string& email)
{
    return devserver::AccountStore(sandbox.storeForTesting()).find(email).value_or(devserver::AccountStore::Account{}).password;
}

} // namespace

// Each route that checks or sets a password: its digest's work runs while the lock is free, and
// another client's read is answered meanwhile; the route answers as it always did.
TEST(PasswordWork, AnotherClientIsAnsweredWhileAPasswordIsCheckedOrMade)
{
    Sandbox sandbox;
    std::int64_t now = kWorkStart;
    sandbox.setClockForTesting([&now] { return now; });
    sandbox.addAccount("ann@example.com", "Sesame-open-42");
    const std::string reader = sandbox.issueToken("bob@example.com");
    const std::string annToken = sandbox.issueToken("ann@example.com");
    std::vector<bool> lockFree;
    std::vector<int> reads;
    sandbox.setPasswordWorkHookForTesting([&] {
        lockFree.push_back(sandbox.lockIsFreeForTesting());
        if (lockFree.back()) { // a lock held here would hold the read up for good
            reads.push_back(callSandbox(sandbox, "GET", "/user/info", reader)["code"]);
        }
    });
    const auto code = [&](const std::string& address) {
        now += 60'000; // past the wait between two codes of one address
        EXPECT_EQ(callSandbox(sandbox, "POST", "/user/vcode/send", "", {{"dest", address}, {"type", "EMAIL"}})["code"], 200);
        return sandbox.lastCode(address);
    };
    struct Row {
        const char* route;
        std::function<nlohmann::json()> send;
        std::size_t works; // digests checked or made
    };
    const Row rows[] = {
        {"sign-in",
         [&] { return callSandbox(sandbox, "PUT", "/user/auth/login", "", {{"email", "ann@example.com"}, {"password", "Sesame-open-42"}}); },
         1},
        {"sign-up",
         [&] {
             const std::string sent = code("cy@example.com");
             return callSandbox(sandbox, "POST", "/user/auth/register", "",
                                {{"email", "cy@example.com"}, {"password", "Cy-pass-001"}, {"verificationCode", sent}});
         },
         1},
        {"password change",
         [&] {
             return callSandbox(sandbox, "PUT", "/user/auth/password/modify", annToken,
                                {{"oldPassword", "Sesame-open-42"}, {"newPassword", "Sesame-open-43"}});
         },
         2},
        {"password reset",
         [&] {
             const std::string sent = code("ann@example.com");
             return callSandbox(sandbox, "PUT", "/user/auth/password/reset", "",
                                {{"email", "ann@example.com"}, {"password", "Sesame-open-44"}, {"verificationCode", sent}});
         },
         1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.route);
        lockFree.clear();
        reads.clear();
        const auto answer = row.send();
        EXPECT_EQ(answer["code"], 200) << answer.dump();
        EXPECT_EQ(lockFree, std::vector<bool>(row.works, true));
        EXPECT_EQ(reads, std::vector<int>(row.works, 200));
    }
    EXPECT_EQ(callSandbox(sandbox, "PUT", "/user/auth/login", "", {{"email", "ann@example.com"}, {"password", "Sesame-open-44"}})["code"],
              200);
}

// The digests run below the requests: the worker that checks a sign-in's password runs
// kWorkerNiceness below the thread that asked (at most at 19, the lowest priority), so a round
// under the lock is not pushed off the cores by them.
TEST(PasswordWork, TheDigestsRunBelowTheRequests)
{
    const auto niceOfThisThread = [] { return ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid())); };
    Sandbox sandbox;
    sandbox.addAccount("ann@example.com", "Sesame-open-42");
    std::vector<int> workers;
    sandbox.setPasswordWorkHookForTesting([&] { workers.push_back(niceOfThisThread()); });
    const int asking = niceOfThisThread();
    EXPECT_EQ(callSandbox(sandbox, "PUT", "/user/auth/login", "", {{"email", "ann@example.com"}, {"password", "Sesame-open-42"}})["code"],
              200);
    EXPECT_EQ(workers, std::vector<int>{std::min(19, asking + devserver::PasswordPool::kWorkerNiceness)});
}

// A password changed while a sign-in's digest is checked: the sign-in is judged again on the new
// digest, so the old password does not get in (and counts as a wrong one); the new one does.
TEST(PasswordWork, APasswordChangedWhileASignInIsCheckedIsCheckedAnew)
{
    Sandbox sandbox;
    sandbox.setClockForTesting([] { return kWorkStart; });
    sandbox.addAccount("ann@example.com", "Sesame-open-42");
    int works = 0;
    sandbox.setPasswordWorkHookForTesting([&] {
        if (works++ == 0 && sandbox.lockIsFreeForTesting()) {
            sandbox.addAccount("ann@example.com", "Changed-pw-77");
        }
    });
    const auto signIn = [&](const char* password) {
        return callSandbox(sandbox, "PUT", "/user/auth/login", "", {{"email", "ann@example.com"}, {"password", password}});
    };
    const auto old = signIn("Sesame-open-42");
    EXPECT_EQ(old["code"], 603) << old.dump();
    EXPECT_EQ(works, 2) << "checked on the digest it read, then on the new one";
    EXPECT_EQ(signIn("Changed-pw-77")["code"], 200);
}

// A password of a store of before, in its interim form: the right password signs in (checked at
// once, with the store's key) and is kept as its slow digest from then on; a wrong one is refused
// and leaves the form as it was.
TEST(PasswordWork, TheInterimFormBecomesTheSlowDigestAtTheFirstSignIn)
{
    Sandbox sandbox;
    sandbox.setClockForTesting([] { return kWorkStart; });
    sandbox.addAccount("ann@example.com", "");
    devserver::Store& store = sandbox.storeForTesting();
    const std::string interim = devserver::interimPasswordDigest(store.key(), "Sesame-open-42");
    ASSERT_TRUE(devserver::Statement(store.handle(), "UPDATE accounts SET password = ?", {interim}).run());
    const auto signIn = [&](const char* password) {
        return callSandbox(sandbox, "PUT", "/user/auth/login", "", {{"email", "ann@example.com"}, {"password", password}})["code"];
    };
    EXPECT_EQ(signIn("sesame-open-42"), 603);
    EXPECT_EQ(storedPassword(sandbox, "ann@example.com"), interim);
    EXPECT_EQ(signIn("Sesame-open-42"), 200);
    const std::string kept = storedPassword(sandbox, "ann@example.com");
    EXPECT_TRUE(devserver::isPasswordDigest(kept)) << kept;
    EXPECT_TRUE(devserver::passwordMatches(kept, "Sesame-open-42"));
}
