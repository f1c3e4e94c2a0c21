/*
 * Frames messages behind a three-byte header and cuts a byte stream back into them. FrontFrame
 * alone judges what stands at the front of a buffer, and FrameReader::Next and WholeFrameSize both
 * build on it. The reader consumes a frame by moving start_ rather than erasing bytes.
 */
#include "protocol/frame.h"

namespace quorix::protocol {

namespace {

// Dropping the consumed prefix moves the unread tail; doing it only when the
// prefix is big and outweighs the tail keeps the cost per frame constant.
constexpr std::size_t kCompactThreshold = 64 * 1024;

}  // namespace

// Only the low 16 bits of the length are kept: length 300 gives the bytes 0x7B, 0x01, 0x2C.
std::array<char, kFrameHeaderSize> FrameHeader(std::size_t length) {
    return {kFrameMarker, static_cast<char>((length >> 8) & 0xFF), static_cast<char>(length & 0xFF)};
}

bool AppendFrame(std::string& out, std::string_view message) {
    const std::size_t length = message.size();
    if (length == 0 || length > kMaxMessageSize) return false;
    const std::array<char, kFrameHeaderSize> header = FrameHeader(length);
    out.reserve(out.size() + kFrameHeaderSize + length);
    out.append(header.data(), header.size());
    out.append(message);
    return true;
}

std::string EncodeFrame(std::string_view message) {
    std::string frame;
    AppendFrame(frame, message);
    return frame;
}

void FrameReader::Append(const char* data, std::size_t size) {
    // A fully drained buffer is reset in place and gives back memory only above kKeptCapacity.
    // Otherwise a consumed prefix of at least 64 KiB that is no smaller than the unread tail is
    // erased; for example, start_ 70000 in 100000 bytes.
    if (start_ == buffer_.size()) {
        if (buffer_.capacity() > kKeptCapacity) std::string().swap(buffer_);
        else buffer_.clear();
        start_ = 0;
    } else if (start_ >= kCompactThreshold && start_ >= buffer_.size() - start_) {
        buffer_.erase(0, start_);
        start_ = 0;
    }
    buffer_.append(data, size);
}

// On NeedMore or Unparseable nothing is consumed, so the caller can append more bytes or give up
// on the stream.
FrameReader::Status FrameReader::Next(std::string_view& message) {
    const std::string_view pending = Pending();
    std::size_t size = 0;
    const Status status = FrontFrame(pending, size);
    if (status != Status::Message) return status;
    message = pending.substr(kFrameHeaderSize, size - kFrameHeaderSize);
    start_ += size;
    return Status::Message;
}

void FrameReader::Clear() {
    buffer_.clear();
    start_ = 0;
}

// The marker is checked before the length so that a wrong first byte is reported at once. The
// bytes 0x7B, 0x00, 0x05 followed by five bytes give size 8.
FrameReader::Status FrontFrame(std::string_view bytes, std::size_t& size) {
    if (bytes.empty()) return FrameReader::Status::NeedMore;
    if (bytes[0] != kFrameMarker) return FrameReader::Status::Unparseable;
    if (bytes.size() < kFrameHeaderSize) return FrameReader::Status::NeedMore;
    const std::size_t length = (static_cast<std::size_t>(static_cast<unsigned char>(bytes[1])) << 8) |
                               static_cast<unsigned char>(bytes[2]);
    // A zero length has no code byte; consuming it would only hide the damage.
    if (length == 0) return FrameReader::Status::Unparseable;
    if (bytes.size() < kFrameHeaderSize + length) return FrameReader::Status::NeedMore;
    size = kFrameHeaderSize + length;
    return FrameReader::Status::Message;
}

std::size_t WholeFrameSize(std::string_view bytes) {
    std::size_t size = 0;
    return FrontFrame(bytes, size) == FrameReader::Status::Message ? size : 0;
}

}  // namespace quorix::protocol
