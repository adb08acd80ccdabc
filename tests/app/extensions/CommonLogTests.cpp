// Common::LOG: the level's mark, the items as one printed list, the helper's own call site.
#include "app/extensions/CommonLog.hpp"
#include "app/tools/Globals.hpp"

#include <gtest/gtest.h>

#include <set>
#include <thread>

namespace {

using Lines = std::vector<std::string>;

// Each case pins the exact text of one line, so any change to the mark or the list format shows up
// here. The extra parentheses around the expected list are needed because the preprocessor would
// otherwise split the macro's arguments at the commas inside the braces.
TEST(CommonLogTest, MarkThenTheItemsAsOneList)
{
    ConsoleLogCapture capture;
    Common::LOG(LogLevel::info, "abc", 200);
    Common::LOG(LogLevel::error, "x");
    // With no items the brackets are still written, so the line reads as an empty list and not as
    // a bare mark.
    Common::LOG(LogLevel::trace);
    // A vector counts as one item and isn't spread out, hence the doubled brackets in the expected
    // text.
    Common::LOG(LogLevel::info, std::vector<std::string>{"a", "b"});
    // Quotes and the newline come out escaped, which keeps a message on a single line whatever its
    // text holds.
    Common::LOG(LogLevel::debug, "say \"hi\"\nbye", true, 1.5);
    Common::LOG(LogLevel::warning, std::vector<std::vector<int>>{{1, 2}, {}});
    EXPECT_EQ(capture.messages(), (Lines{
                                      "💚 [\"abc\", 200]",
                                      "❤️ [\"x\"]",
                                      "💙 []",
                                      "💚 [[\"a\", \"b\"]]",
                                      "💜 [\"say \\\"hi\\\"\\nbye\", true, 1.5]",
                                      "💛 [[[1, 2], []]]",
                                  }));
    // The heart takes three bytes in UTF-8 and its variation selector three more, so six bytes are
    // cut. Spelling them out catches a lost selector, which is hard to see in an editor.
    EXPECT_EQ(capture.messages()[1].substr(0, 6), "\xE2\x9D\xA4\xEF\xB8\x8F"); // U+2764 U+FE0F
    EXPECT_EQ(capture.lines()[1].first, LogLevel::error);
}

// A second call site at the same level: equal locations for both info lines show that the recorded
// place doesn't depend on the caller.
void logFromElsewhere()
{
    Common::LOG(LogLevel::info, "elsewhere");
}

TEST(CommonLogTest, EveryLineNamesTheHelperNotItsCaller)
{
    ConsoleLogCapture capture;
    Common::LOG(LogLevel::info, "here");
    logFromElsewhere();
    Common::LOG(LogLevel::error, "failed");
    const auto entries = capture.entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].location, entries[1].location);
    EXPECT_NE(entries[0].location.line, entries[2].location.line); // one place per level
    EXPECT_EQ(entries[0].location.function, "LOG(_:_:)");
    EXPECT_TRUE(entries[0].location.file.ends_with("app/extensions/CommonLog.cpp")) << entries[0].location.file;
    EXPECT_GT(entries[0].location.line, 0);
}

TEST(CommonLogTest, InitLogLetsEveryLevelThroughAndWritesOneLinePerLevel)
{
    // Starting from the strictest level proves that initLog lowers the threshold itself; if it
    // stayed at error, the trace to warning lines would be missing.
    LOG().setMinimumLevel(LogLevel::error);
    ConsoleLogCapture capture;
    Common::initLog();
    EXPECT_EQ(LOG().minimumLevel(), LogLevel::trace);
    EXPECT_EQ(capture.messages(), (Lines{
                                      "💙 [\"LOG START TRACE\"]",
                                      "💜 [\"LOG START DEBUG\"]",
                                      "💚 [\"LOG START INFO\"]",
                                      "💛 [\"LOG START WARNING\"]",
                                      "❤️ [\"LOG START ERROR\"]",
                                  }));
}

TEST(CommonLogTest, ThreadsShareOneLoggerAndWriteWholeLines)
{
    ConsoleLogCapture capture;
    // Sized before the threads start, so each thread writes its own slot without a lock and the
    // storage never moves.
    std::vector<const ConsoleLogger*> loggers(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < loggers.size(); ++i) {
        // The index is captured by value because the loop changes it while threads run; the rest
        // is captured by reference and outlives them thanks to the joins below.
        threads.emplace_back([&, i] {
            loggers[i] = &LOG();
            Common::LOG(LogLevel::info, static_cast<int>(i));
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(std::set<const ConsoleLogger*>(loggers.begin(), loggers.end()).size(), 1u);
    const auto messages = capture.messages();
    // The numbers 0 to 7 give eight different messages; a lost or repeated one would make the set
    // smaller.
    EXPECT_EQ(std::set<std::string>(messages.begin(), messages.end()).size(), loggers.size());
    for (const auto& message : messages) {
        EXPECT_TRUE(message.starts_with("💚 [")) << message;
    }
}

} // namespace
