/*
 * Builds and parses message payloads. PayloadWriter starts with the code byte and appends fields
 * in call order, while FieldReader consumes its view from the front. Reads past the end do not
 * fail; they give an empty field or 0.
 */
#include "protocol/payload.h"

#include <charconv>

#include "protocol/frame.h"

namespace quorix::protocol {

// The whole text must be a decimal within int64 range. "12a", "+5" and overflow give false and
// leave out unchanged, while "-7" is accepted.
bool ParseDecimal(std::string_view text, std::int64_t& out) {
    if (text.empty()) return false;
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end) return false;
    out = value;
    return true;
}

PayloadWriter::PayloadWriter(std::uint8_t code, std::size_t payloadReserve) {
    message_.reserve(1 + payloadReserve);
    message_.push_back(static_cast<char>(code));
}

// Big-endian RGB in three bytes, with the top byte dropped: 0x123456 gives 0x12, 0x34, 0x56.
std::string ColourBytes(std::uint32_t rgb) {
    return {
        static_cast<char>((rgb >> 16) & 0xFF),
        static_cast<char>((rgb >> 8) & 0xFF),
        static_cast<char>(rgb & 0xFF),
    };
}

PayloadWriter& PayloadWriter::Colour(std::uint32_t rgb) {
    message_.append(ColourBytes(rgb));
    return *this;
}

// 24 chars hold any int64, which takes at most 20 with its sign, so to_chars cannot run short
// here.
PayloadWriter& PayloadWriter::Decimal(std::int64_t value) {
    char digits[24];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    message_.append(digits, end);
    return *this;
}

bool PayloadWriter::Fits() const { return message_.size() <= kMaxMessageSize; }

std::string PayloadWriter::Take() { return Take(kMaxMessageSize); }

// A message longer than room stays in the writer, and an empty string is returned.
std::string PayloadWriter::Take(std::size_t room) {
    if (message_.size() > room) return std::string();
    return std::move(message_);
}

// A field runs up to the next separator, which is consumed with it. When no separator is left, the
// rest is the field, and later calls give empty fields.
std::string_view FieldReader::Field() {
    const std::size_t separator = rest_.find(kFieldSeparator);
    std::string_view field = rest_.substr(0, separator);
    rest_.remove_prefix(separator == std::string_view::npos ? rest_.size() : separator + 1);
    return field;
}

std::int64_t FieldReader::Decimal() {
    std::int64_t value = 0;
    return ParseDecimal(Field(), value) ? value : 0;
}

std::uint8_t FieldReader::Raw() {
    if (rest_.empty()) return 0;
    const auto byte = static_cast<std::uint8_t>(rest_.front());
    rest_.remove_prefix(1);
    return byte;
}

std::uint32_t FieldReader::Colour() {
    std::uint32_t rgb = static_cast<std::uint32_t>(Raw()) << 16;
    rgb |= static_cast<std::uint32_t>(Raw()) << 8;
    return rgb | Raw();
}

bool FieldReader::Bytes(std::size_t count, std::string_view& out) {
    if (count > rest_.size()) return false;
    out = rest_.substr(0, count);
    rest_.remove_prefix(count);
    return true;
}

std::string_view FieldReader::Rest() {
    std::string_view rest = rest_;
    rest_ = std::string_view();
    return rest;
}

}  // namespace quorix::protocol
