/*
 * Checks the byte-level reader and writer that protocol messages are made of. FieldReader splits a
 * payload at 0x08 separators, while its raw, colour and byte reads take 0x08 as data and stop at
 * the end without overrunning it. ParseDecimal accepts only whole signed numbers. PayloadWriter
 * puts a code byte before what it writes and refuses anything over kMaxMessageSize.
 */
#include "protocol/payload.h"

#include <gtest/gtest.h>

#include <string>

#include "protocol/frame.h"

namespace quorix::protocol {
namespace {

using namespace std::string_literals;

TEST(FieldReader, FieldsRunToTheNextSeparatorOrTheEnd) {
    FieldReader reader("one\b\bthree");
    EXPECT_EQ(reader.Field(), "one");
    EXPECT_EQ(reader.Field(), "");
    EXPECT_EQ(reader.Field(), "three");
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(reader.Field(), "");
}

TEST(FieldReader, NeverReadsPastTheEnd) {
    FieldReader reader("\x12\x34");
    EXPECT_EQ(reader.Colour(), 0x123400u);  // missing bytes count as zero
    EXPECT_EQ(reader.Raw(), 0);
    EXPECT_EQ(reader.Decimal(), 0);
    std::string_view bytes;
    EXPECT_FALSE(reader.Bytes(1, bytes));
    EXPECT_EQ(reader.Rest(), "");
}

TEST(FieldReader, BytesTakesSeparatorsAsData) {
    FieldReader reader("ab\bc\bd");
    std::string_view bytes;
    EXPECT_FALSE(reader.Bytes(7, bytes));
    EXPECT_EQ(reader.Remaining(), 6u);  // nothing consumed by the failed read
    ASSERT_TRUE(reader.Bytes(4, bytes));
    EXPECT_EQ(bytes, "ab\bc");
    EXPECT_EQ(reader.Field(), "");
    EXPECT_EQ(reader.Rest(), "d");
}

TEST(ParseDecimal, AcceptsOnlyWholeNumbers) {
    struct Case { std::string_view text; bool ok; std::int64_t value; };
    const Case cases[] = {
        {"0", true, 0}, {"10000", true, 10000}, {"-5", true, -5},
        {"", false, 0}, {"12a", false, 0}, {" 1", false, 0}, {"+1", false, 0},
        {"99999999999999999999", false, 0},
    };
    for (const Case& c : cases) {
        std::int64_t value = 0;
        EXPECT_EQ(ParseDecimal(c.text, value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

// Traced: code 0x10, then "#a" and a separator, the raw byte 8 and colour bytes 0A 7B 08 with no
// separators, "-42", an explicit separator, and two bytes including a NUL.
TEST(PayloadWriter, WritesRawBytesAndColoursWithoutSeparators) {
    PayloadWriter writer(ServerCode::MEMBERS);
    writer.Field("#a").Raw(8).Colour(0x0A7B08).Decimal(-42).Sep().Bytes("\0x"s);
    EXPECT_EQ(writer.Take(), "\x10#a\b\x08\x0A\x7B\x08-42\b\0x"s);
}

// Text adds no separator: kMaxMessageSize - 1 bytes plus the code byte fill a frame exactly, and
// one byte more empties the result.
TEST(PayloadWriter, RefusesMoreThanAFrameCarries) {
    PayloadWriter fits(ServerCode::CHANMSG);
    fits.Text(std::string(kMaxMessageSize - 1, 'x'));
    EXPECT_EQ(fits.Take().size(), kMaxMessageSize);

    PayloadWriter tooLong(ServerCode::CHANMSG);
    tooLong.Text(std::string(kMaxMessageSize, 'x'));
    EXPECT_FALSE(tooLong.Fits());
    EXPECT_EQ(tooLong.Take(), "");
}

}  // namespace
}  // namespace quorix::protocol
