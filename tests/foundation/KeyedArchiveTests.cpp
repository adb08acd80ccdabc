/*
 * Sends PlistValue trees through NSKeyedArchiver and back through NSKeyedUnarchiver, and expects
 * an equal tree with each value's kind kept. Bytes that are not a complete archive must raise
 * NSException instead of giving a value.
 */
#include "platform/foundation/KeyedArchive.hpp"
#include "platform/foundation/NSException.hpp"

#include <gtest/gtest.h>

TEST(KeyedArchive, RoundTripsEveryKind)
{
    PlistValue::Dictionary nested{{"flag", true}, {"n", 42}, {"pi", 3.25}, {"bytes", Data{0, 1, 255}}};
    PlistValue root = PlistValue::Dictionary{
        {"text", "héllo"},
        {"empty", ""},
        {"null", PlistValue()},
        {"list", PlistValue::Array{1, "two", false, PlistValue::Array{}}},
        {"nested", nested},
        {"negative", -9000000000LL},
    };
    EXPECT_EQ(NSKeyedUnarchiver::unarchiveObject(NSKeyedArchiver::archivedData(root)), root);
}

TEST(KeyedArchive, KindsStayApart)
{
    auto back = [](const PlistValue& v) { return NSKeyedUnarchiver::unarchiveObject(NSKeyedArchiver::archivedData(v)); };
    // Each value has a near twin of another kind: true, 1, 1.0 and "1" must not collapse into one
    // another on the way through.
    EXPECT_EQ(back(true).kind(), PlistValue::Kind::boolean);
    EXPECT_EQ(back(1).kind(), PlistValue::Kind::integer);
    EXPECT_EQ(back(1.0).kind(), PlistValue::Kind::real);
    EXPECT_EQ(back("1").kind(), PlistValue::Kind::string);
}

TEST(KeyedArchive, ForeignOrDamagedBytesRaiseThePlatformException)
{
    Data whole = NSKeyedArchiver::archivedData(PlistValue::Array{"abc", 7});
    // One byte short and one byte too many are both refused, so the reader has to end exactly at
    // the last byte.
    Data truncated(whole.begin(), whole.end() - 1);
    Data trailing = whole;
    trailing.push_back('n');
    Data badLength = NSKeyedArchiver::archivedData("abc");
    // The last three bytes are the text "abc", so size - 4 is the byte just before it.
    badLength[badLength.size() - 4] = 0x7f; // string length far beyond the end
    Data deep = dataFromString("vorlix.archive/1\n");
    deep.insert(deep.end(), 10000, 'a'); // arrays nested beyond any sane depth
    deep.push_back(1);

    for (const Data& bytes : {Data{}, dataFromString("plain text"), truncated, trailing, badLength, deep}) {
        EXPECT_THROW(NSKeyedUnarchiver::unarchiveObject(bytes), NSException);
    }
}
