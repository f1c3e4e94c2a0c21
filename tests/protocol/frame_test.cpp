/*
 * Checks how messages are framed on the byte stream. EncodeFrame and AppendFrame put a '{' marker
 * and a two-byte big-endian length before each message, and refuse empty or oversized messages.
 * FrameReader takes appended bytes however they are split and hands out whole messages through
 * Next. Next reports Message, NeedMore or Unparseable, and an unparseable front stays that way
 * until Clear. FrontFrame and WholeFrameSize judge the front of a raw buffer without a reader, and
 * one test checks that they decide exactly as the reader does. The last tests bound the reader's
 * memory, both after one big frame and across a long stream read in random pieces.
 */
#include "protocol/frame.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace quorix::protocol {
namespace {

using namespace std::string_literals;
using Status = FrameReader::Status;

// Copies out every message the reader can give now, stopping silently at the first NeedMore or
// Unparseable.
std::vector<std::string> Drain(FrameReader& reader) {
    std::vector<std::string> messages;
    std::string_view message;
    while (reader.Next(message) == Status::Message) messages.emplace_back(message);
    return messages;
}

TEST(EncodeFrame, EmptyPayloadIsFourBytes) {
    // A lone code byte is a one-byte message: the marker, the length 0x0001, then the byte, four
    // bytes in all.
    EXPECT_EQ(EncodeFrame("\x10"), "\x7B\x00\x01\x10"s);
}

// kMaxMessageSize is the largest length two header bytes hold, 0xFFFF, so its frame is
// kMaxFrameSize, three header bytes longer; the reader must give it back whole.
TEST(EncodeFrame, LargestMessageHasLengthFFFF) {
    const std::string message(kMaxMessageSize, 'x');
    const std::string frame = EncodeFrame(message);
    ASSERT_EQ(frame.size(), kMaxFrameSize);
    EXPECT_EQ(frame.substr(0, 3), "\x7B\xFF\xFF");

    FrameReader reader;
    reader.Append(frame);
    EXPECT_EQ(Drain(reader), std::vector<std::string>{message});
}

TEST(EncodeFrame, RefusesMessagesThatCannotBeFramed) {
    // Size 0 and one byte past the maximum are the two sizes just outside the allowed range. A
    // refused append must leave the buffer as it was, and EncodeFrame must give an empty string.
    for (const std::size_t size : {std::size_t{0}, kMaxMessageSize + 1}) {
        std::string out = "kept";
        EXPECT_FALSE(AppendFrame(out, std::string(size, 'x'))) << size;
        EXPECT_EQ(out, "kept");
        EXPECT_EQ(EncodeFrame(std::string(size, 'x')), "");
    }
}

// Two frames, the second with "{" bytes in its payload: every way of cutting
// the stream into two reads yields the same two messages, in order.
TEST(FrameReader, SameMessagesWhereverTheStreamIsCut) {
    // The second message holds bytes that look like a whole frame (marker, length 1 and a byte),
    // so a reader that hunted for markers instead of trusting lengths would split it. Cuts from 0
    // to the full size include an empty first read and an empty second read.
    const std::vector<std::string> messages = {"\x04lobby\bhi", "\x12{\x7B\x00\x01\x10{"s};
    const std::string stream = EncodeFrame(messages[0]) + EncodeFrame(messages[1]);
    for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
        FrameReader reader;
        reader.Append(stream.substr(0, cut));
        std::vector<std::string> got = Drain(reader);
        reader.Append(stream.substr(cut));
        for (std::string& message : Drain(reader)) got.push_back(std::move(message));
        EXPECT_EQ(got, messages) << "cut at " << cut;
        EXPECT_EQ(reader.Buffered(), 0u);
    }
}

TEST(FrameReader, HoldsAFrameUntilItsLastByte) {
    const std::string frame = EncodeFrame("\x04lobby\bhi");
    FrameReader reader;
    std::string_view message;
    // Each byte short of the last is appended alone, and the reader must answer NeedMore every
    // time, for a partial header as well as a partial message.
    for (std::size_t i = 0; i + 1 < frame.size(); ++i) {
        reader.Append(frame.substr(i, 1));
        ASSERT_EQ(reader.Next(message), Status::NeedMore) << "after byte " << i;
    }
    reader.Append(frame.substr(frame.size() - 1));
    ASSERT_EQ(reader.Next(message), Status::Message);
    EXPECT_EQ(message, "\x04lobby\bhi");
}

TEST(FrameReader, UnusableStartStaysUnusable) {
    struct Case { const char* name; std::string bytes; };
    const Case cases[] = {
        {"wrong first byte", "X\x00\x01\x10"s},
        {"zero length", "{\x00\x00\x10"s},
    };
    // Each bad start is decided from its first bytes: a wrong marker, or a header whose length is
    // zero.
    for (const Case& c : cases) {
        FrameReader reader;
        reader.Append(c.bytes);
        std::string_view message;
        EXPECT_EQ(reader.Next(message), Status::Unparseable) << c.name;
        reader.Append(EncodeFrame("\x10"));  // later frames cannot help
        EXPECT_EQ(reader.Next(message), Status::Unparseable) << c.name;
        // Nothing is consumed: the four bad bytes and the four bytes of the later frame all stay
        // buffered. Only Clear empties the reader, which then simply waits for more.
        EXPECT_EQ(reader.Buffered(), c.bytes.size() + 4) << c.name;
        reader.Clear();
        EXPECT_EQ(reader.Next(message), Status::NeedMore) << c.name;
    }
}

// What stands at the front of a stream, as the login path and the request
// pacer ask it without a reader.
TEST(FrontFrame, StatusAndSize) {
    struct Case { const char* name; std::string bytes; Status status; std::size_t size; };
    const std::string largest = EncodeFrame(std::string(kMaxMessageSize, 'x'));
    // Worked case: the header {\x01\x00 gives length 0x100 = 256, so 255 following bytes are one
    // short, and 256 make a frame of 3 + 256 = 0x103 bytes. Bytes after a whole frame are left for
    // later. An unparseable start is reported as soon as its marker or length shows it, even
    // before the rest arrives.
    const Case cases[] = {
        {"nothing", "", Status::NeedMore, 0},
        {"marker alone", "{", Status::NeedMore, 0},
        {"marker and high length byte", "{\x00"s, Status::NeedMore, 0},
        {"header without the message", "{\x00\x01"s, Status::NeedMore, 0},
        {"empty PING", "{\x00\x01\x10"s, Status::Message, 4},
        {"frame followed by more bytes", "{\x00\x02\x03x{\x00"s, Status::Message, 5},
        {"one byte short", "{\x01\x00"s + std::string(0xFF, 'x'), Status::NeedMore, 0},
        {"length high byte counts 256", "{\x01\x00"s + std::string(0x100, 'x'), Status::Message, 0x103},
        {"largest frame", largest, Status::Message, kMaxFrameSize},
        {"zero length", "{\x00\x00\x10"s, Status::Unparseable, 0},
        {"zero length, header only", "{\x00\x00"s, Status::Unparseable, 0},
        {"no marker", "X\x00\x01\x10"s, Status::Unparseable, 0},
        {"no marker, one byte", "\x02"s, Status::Unparseable, 0},
    };
    for (const Case& c : cases) {
        std::size_t size = 0;
        EXPECT_EQ(FrontFrame(c.bytes, size), c.status) << c.name;
        // WholeFrameSize gives the frame's size only when a whole frame stands at the front, and 0
        // otherwise; size is compared only for Message.
        EXPECT_EQ(WholeFrameSize(c.bytes), c.size) << c.name;
        if (c.status == Status::Message) {
            EXPECT_EQ(size, c.size) << c.name;
        }
        // The reader decides the same on the same bytes.
        FrameReader reader;
        reader.Append(c.bytes);
        std::string_view message;
        EXPECT_EQ(reader.Next(message), c.status) << c.name;
        if (c.status == Status::Message) {
            // The reader's message excludes the header, so adding kFrameHeaderSize gives back the
            // frame size that FrontFrame reports.
            EXPECT_EQ(message.size() + kFrameHeaderSize, c.size) << c.name;
        }
    }
}

TEST(FrameHeader, MarkerAndBigEndianLength) {
    struct Case { std::size_t length; std::string header; };
    // Length 0x7B makes the low length byte equal to the marker; 0x100 and 0x1234 show that the
    // high byte comes first. FrameHeader and EncodeFrame must write identical headers.
    const Case cases[] = {
        {1, "{\x00\x01"s}, {0x7B, "{\x00{"s}, {0x100, "{\x01\x00"s}, {0x1234, "{\x12\x34"s},
        {kMaxMessageSize, "{\xFF\xFF"s},
    };
    for (const Case& c : cases) {
        const auto header = FrameHeader(c.length);
        EXPECT_EQ(std::string(header.data(), header.size()), c.header) << c.length;
        EXPECT_EQ(EncodeFrame(std::string(c.length, 'x')).substr(0, kFrameHeaderSize), c.header) << c.length;
    }
}

// A connection that once received a big frame (a file chunk) must not keep
// that much memory for the rest of its life.
TEST(FrameReader, GivesBackTheMemoryOfABigFrameOnceDrained) {
    FrameReader reader;
    std::string stream;
    // A 10000-byte message grows the reader's buffer. Once it is drained, appending a small frame
    // must leave the capacity within kKeptCapacity and still deliver that frame.
    AppendFrame(stream, std::string(10000, 'x'));
    reader.Append(stream);
    EXPECT_EQ(Drain(reader).size(), 1u);
    std::string ping;
    AppendFrame(ping, "p");
    reader.Append(ping);
    EXPECT_LE(reader.Capacity(), FrameReader::kKeptCapacity);
    EXPECT_EQ(Drain(reader), std::vector<std::string>{"p"});
}

// Messages of every size, including ones larger than a read, fed in reads of
// random size: all arrive intact and the consumed prefix is dropped in bulk,
// so the buffer never holds much more than the unread tail plus one read.
TEST(FrameReader, CompactsOverManyFrames) {
    // A fixed seed gives the same messages and read sizes on every run.
    std::mt19937 random(7);
    std::vector<std::string> sent;
    std::string stream;
    // 8u << 20 is 8 MiB of framed stream.
    while (stream.size() < 8u << 20) {
        // About one message in four takes a size up to the maximum, the rest 1 to 200 bytes; byte
        // values are random and so include the marker.
        const std::size_t size = random() % 4 == 0 ? 1 + random() % kMaxMessageSize : 1 + random() % 200;
        std::string message(size, '\0');
        for (char& byte : message) byte = static_cast<char>(random());
        AppendFrame(stream, message);
        sent.push_back(std::move(message));
    }

    FrameReader reader;
    std::size_t received = 0;
    std::size_t largestStore = 0;
    std::string_view message;
    for (std::size_t offset = 0; offset < stream.size();) {
        // Reads run from 1 byte to 128 KiB, and the last one is cut to what remains.
        const std::size_t size = std::min<std::size_t>(1 + random() % (128 << 10), stream.size() - offset);
        reader.Append(std::string_view(stream).substr(offset, size));
        offset += size;
        largestStore = std::max(largestStore, reader.StoredBytes());
        Status status;
        while ((status = reader.Next(message)) == Status::Message) {
            ASSERT_LT(received, sent.size());
            ASSERT_EQ(message, sent[received]) << "message " << received;
            ++received;
        }
        // Every batch must end by waiting for more; an Unparseable here would mean a length was
        // misread somewhere in the stream.
        ASSERT_EQ(status, Status::NeedMore);
    }
    EXPECT_EQ(received, sent.size());
    EXPECT_EQ(reader.Buffered(), 0u);
    // The store may never exceed about twice one largest frame plus one read, so the consumed
    // prefix cannot pile up across the 8 MiB.
    EXPECT_LE(largestStore, 2 * (kMaxFrameSize + (128u << 10)));
}

}  // namespace
}  // namespace quorix::protocol
