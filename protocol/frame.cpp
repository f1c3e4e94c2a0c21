#include "protocol/frame.h"

namespace quorix::protocol {

namespace {

// Dropping the consumed prefix moves the unread tail; doing it only when the
// prefix is big and outweighs the tail keeps the cost per frame constant.
constexpr std::size_t kCompactThreshold = 64 * 1024;

}  // namespace

bool AppendFrame(std::string& out, std::string_view message) {
    const std::size_t length = message.size();
    if (length == 0 || length > kMaxMessageSize) return false;
    const char header[kFrameHeaderSize] = {
        kFrameMarker,
        static_cast<char>((length >> 8) & 0xFF),
        static_cast<char>(length & 0xFF),
    };
    out.reserve(out.size() + kFrameHeaderSize + length);
    out.append(header, kFrameHeaderSize);
    out.append(message);
    return true;
}

std::string EncodeFrame(std::string_view message) {
    std::string frame;
    AppendFrame(frame, message);
    return frame;
}

void FrameReader::Append(const char* data, std::size_t size) {
    if (start_ == buffer_.size()) {
        // Keeps the capacity for the next reads, unless one large burst
        // grew it: thousands of idle connections must not each hold that.
        if (buffer_.capacity() > kCompactThreshold) std::string().swap(buffer_);
        else buffer_.clear();
        start_ = 0;
    } else if (start_ >= kCompactThreshold && start_ >= buffer_.size() - start_) {
        buffer_.erase(0, start_);
        start_ = 0;
    }
    buffer_.append(data, size);
}

FrameReader::Status FrameReader::Next(std::string_view& message) {
    const std::size_t available = buffer_.size() - start_;
    if (available == 0) return Status::NeedMore;
    const char* frame = buffer_.data() + start_;
    if (frame[0] != kFrameMarker) return Status::Unparseable;
    if (available < kFrameHeaderSize) return Status::NeedMore;
    const std::size_t length = (static_cast<std::size_t>(static_cast<unsigned char>(frame[1])) << 8) |
                               static_cast<unsigned char>(frame[2]);
    // A zero length has no code byte; consuming it would only hide the damage.
    if (length == 0) return Status::Unparseable;
    if (available < kFrameHeaderSize + length) return Status::NeedMore;
    message = std::string_view(frame + kFrameHeaderSize, length);
    start_ += kFrameHeaderSize + length;
    return Status::Message;
}

void FrameReader::Clear() {
    buffer_.clear();
    start_ = 0;
}

}  // namespace quorix::protocol
