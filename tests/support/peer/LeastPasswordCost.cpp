// Linked into each test program that holds the server peer (tests/CMakeLists.txt,
// vorlix_least_password_cost): the peer's new password digests are made at libsodium's least
// cost from the program's start (PasswordDigest.hpp). The tests sign in thousands of times, and at
// the product's cost each sign-in takes a tenth of a second of a core or more. The product's
// programs have no such object: nothing lowers their cost.
#include "devserver/store/PasswordDigest.hpp"

namespace {

[[maybe_unused]] const bool kLeastCost = [] {
    devserver::setPasswordCostForTesting(devserver::PasswordCost::leastForTests);
    return true;
}();

} // namespace
