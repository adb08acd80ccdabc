/*
 * Checks the security flag kept by CardsManager: assigning it posts a notification even when the
 * value stays the same, and the last value is read back after a restart.
 */
#include "app/card/CardsManager.hpp"
#include "app/tools/NotificationKeys.hpp"
#include "tests/support/PlatformTest.hpp"

#include <gtest/gtest.h>

namespace {

class SecurityFlagTest : public PlatformTest {};

TEST_F(SecurityFlagTest, EveryAssignmentPostsAndTheFlagSurvivesARestart)
{
    int posts = 0;
    auto observer = NotificationCenter::defaultCenter().addObserver(
        toNotificationName(NotificationKeys::cardSecurity), nullptr, nullptr, [&](const Notification&) { ++posts; });
    EXPECT_FALSE(CardsManager::manager().isSecurity());
    CardsManager::manager().setIsSecurity(false);
    CardsManager::manager().setIsSecurity(false);
    EXPECT_EQ(posts, 2);
    EXPECT_FALSE(CardsManager::manager().isSecurity());
    // The flag is left true because false is also its starting value, which would prove nothing
    // after the restart.
    CardsManager::manager().setIsSecurity(!CardsManager::manager().isSecurity());
    EXPECT_EQ(posts, 3);
    NotificationCenter::defaultCenter().removeObserver(observer);

    restart();
    EXPECT_TRUE(CardsManager::manager().isSecurity());
}

} // namespace
