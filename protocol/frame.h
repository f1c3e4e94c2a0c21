#pragma once
// Frames on the chat connection: "{" (0x7B), a 16-bit big-endian length L,
// then L bytes of message (code byte + payload). No checksum, no escaping.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quorix::protocol {

inline constexpr char kFrameMarker = 0x7B;
inline constexpr std::size_t kFrameHeaderSize = 3;
inline constexpr std::size_t kMaxMessageSize = 65535;  // code byte + payload
inline constexpr std::size_t kMaxFrameSize = kMaxMessageSize + kFrameHeaderSize;

// The header of the frame of a message of `length` bytes (1 to
// kMaxMessageSize), for a sender that queues header and message apart.
std::array<char, kFrameHeaderSize> FrameHeader(std::size_t length);

// Appends the frame of `message` to `out`. A message that is empty or longer
// than kMaxMessageSize cannot be framed: nothing is appended, false returned.
bool AppendFrame(std::string& out, std::string_view message);

// The frame of `message`; empty when the message cannot be framed.
std::string EncodeFrame(std::string_view message);

// Cuts a byte stream into messages by length. Bytes are appended as they
// arrive; Next() hands out whole messages in order. Consumed bytes are only
// dropped from the front of the buffer in bulk (amortized O(1) per frame).
class FrameReader {
public:
    enum class Status {
        Message,     // `message` holds one whole message (code + payload)
        NeedMore,    // the buffer ends inside a frame (or is empty)
        Unparseable  // the next byte is not "{" or the length field is 0
    };

    void Append(const char* data, std::size_t size);
    void Append(std::string_view data) { Append(data.data(), data.size()); }

    // The view stays valid until the next Append or Clear.
    Status Next(std::string_view& message);

    std::size_t Buffered() const { return buffer_.size() - start_; }
    std::string_view Pending() const { return std::string_view(buffer_).substr(start_); }
    // Bytes held, the consumed prefix not yet dropped included.
    std::size_t StoredBytes() const { return buffer_.size(); }
    std::size_t Capacity() const { return buffer_.capacity(); }
    void Clear();

    // A drained buffer keeps at most this much memory for the next reads:
    // everyday requests fit, while one big frame now and then (a file
    // chunk) does not leave thousands of connections each holding its size.
    static constexpr std::size_t kKeptCapacity = 4 * 1024;

private:
    std::string buffer_;
    std::size_t start_ = 0;
};

// What stands at the front of `bytes`, by the rules of FrameReader::Next:
// Message when a whole frame does (its size, header included, goes to
// `size`), NeedMore when it may still come, Unparseable when it cannot.
FrameReader::Status FrontFrame(std::string_view bytes, std::size_t& size);

// The size of the whole frame at the front of `bytes`, header included; 0
// when there is none (not complete yet, or not a frame).
std::size_t WholeFrameSize(std::string_view bytes);

}  // namespace quorix::protocol
