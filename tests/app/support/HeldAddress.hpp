#pragma once
// An address the peer holds for too many wrong codes, for the screens that ask for a code: ten
// wrong codes sent through the app's own request layer (so with its device, and its token when
// one is signed in), on two codes a minute apart. The peer's clock stands still while the object
// lives, a minute after the first wrong code, so every code request for the address is answered
// 631 with the words below until the test moves it (the peer's bound per address).
//
//     HeldAddress held(server.sandbox(), "ann@example.com", SendCodeType::email);
//     ASSERT_TRUE(held.hold());
//     ... tap "Get Code" ...
//     EXPECT_EQ(toastTexts(), std::vector<std::string>{held.words("en")});
#include "app/network/RequestEnums.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace devserver {
class Sandbox;
}

class HeldAddress {
public:
    HeldAddress(devserver::Sandbox& sandbox, std::string dest, SendCodeType type);
    ~HeldAddress(); // the peer's own clock again
    HeldAddress(const HeldAddress&) = delete;
    HeldAddress& operator=(const HeldAddress&) = delete;

    // Sends the codes and the wrong tries, waiting for each answer on the main run loop.
    ::testing::AssertionResult hold();
    // The peer's answer to a code request for the address, in the app's language ("en" or
    // "zh-Hans"): "Too many wrong codes for this address; try again in 59 minutes".
    static std::string words(const std::string& language);

private:
    ::testing::AssertionResult answered(const std::string& what, std::int64_t code, std::int64_t expected);

    devserver::Sandbox& sandbox_;
    std::string dest_;
    SendCodeType type_;
    std::shared_ptr<std::atomic<std::int64_t>> now_ = std::make_shared<std::atomic<std::int64_t>>(1'767'225'600'000);
};
