#pragma once
// Building and reading message payloads. Fields are split by byte 0x08; raw
// bytes and colours stand at fixed places with no separator around them.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "protocol/codes.h"

namespace quorix::protocol {

inline constexpr char kFieldSeparator = 0x08;

// Decimal integer of the whole text (optional "-"); false when it is not one.
bool ParseDecimal(std::string_view text, std::int64_t& out);

// A 24-bit colour as it stands in a payload: 3 raw bytes, high byte first.
std::string ColourBytes(std::uint32_t rgb);

// Builds one message: the code byte, then the payload appended piece by piece.
class PayloadWriter {
public:
    explicit PayloadWriter(std::uint8_t code, std::size_t payloadReserve = 0);
    explicit PayloadWriter(RequestCode code, std::size_t payloadReserve = 0)
        : PayloadWriter(CodeByte(code), payloadReserve) {}
    explicit PayloadWriter(ServerCode code, std::size_t payloadReserve = 0)
        : PayloadWriter(CodeByte(code), payloadReserve) {}

    PayloadWriter& Text(std::string_view text) { message_.append(text); return *this; }
    PayloadWriter& Sep() { message_.push_back(kFieldSeparator); return *this; }
    PayloadWriter& Field(std::string_view text) { return Text(text).Sep(); }  // text + separator
    PayloadWriter& Raw(std::uint8_t byte) { message_.push_back(static_cast<char>(byte)); return *this; }
    PayloadWriter& Colour(std::uint32_t rgb);  // 24-bit value as 3 raw bytes, high byte first
    PayloadWriter& Decimal(std::int64_t value);
    PayloadWriter& Bytes(std::string_view data) { message_.append(data); return *this; }

    // Message size so far (code byte included); Truncate goes back to such a
    // size, e.g. to drop a list record that made the message too long.
    std::size_t Size() const { return message_.size(); }
    void Truncate(std::size_t size) { message_.resize(size); }
    bool Fits() const;  // not longer than the largest frameable message

    // The whole message (code + payload); empty when it is too long to frame,
    // so an oversized message is refused rather than cut.
    std::string Take();
    // The same with room for `room` bytes: a message held inside a program
    // before it is converted for each connection and cut to a frame there.
    std::string Take(std::size_t room);

private:
    std::string message_;
};

// Reads the fields of a payload front to back. Never reads past the end: a
// missing field is empty, a missing raw byte is 0.
class FieldReader {
public:
    explicit FieldReader(std::string_view payload) : rest_(payload) {}

    // Text up to the next separator (which is consumed), or to the end.
    std::string_view Field();
    // Field() read as a decimal number; 0 when it is not one.
    std::int64_t Decimal();
    std::uint8_t Raw();
    std::uint32_t Colour();
    // Exactly `count` bytes, whatever they hold; false (nothing consumed) when
    // fewer are left.
    bool Bytes(std::size_t count, std::string_view& out);
    std::string_view Rest();

    bool AtEnd() const { return rest_.empty(); }
    std::size_t Remaining() const { return rest_.size(); }

private:
    std::string_view rest_;
};

}  // namespace quorix::protocol
