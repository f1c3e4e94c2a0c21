#pragma once
// Helpers shared by the fuzz entry points: the input as text, cut into
// pieces of pseudo-random sizes (the way a socket hands bytes over), and a
// check that aborts so both libFuzzer and the replay driver report it.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace quorix::fuzz {

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

#define QUORIX_FUZZ_CHECK(condition)                                                        \
    do {                                                                                    \
        if (!(condition)) {                                                                 \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                   \
        }                                                                                   \
    } while (0)

// The first byte of the input seeds the piece sizes; the rest is the stream.
// Pieces are 1 to kMaxPiece bytes, so every split point gets tried.
class Pieces {
public:
    static constexpr std::uint32_t kMaxPiece = 64;

    Pieces(const std::uint8_t* data, std::size_t size) {
        if (size == 0) return;
        state_ = 0x9E3779B9u ^ data[0];
        stream_ = AsText(data + 1, size - 1);
    }
    std::string_view stream() const { return stream_; }

    std::vector<std::string_view> Cut() {
        std::vector<std::string_view> pieces;
        std::size_t at = 0;
        while (at < stream_.size()) {
            const std::size_t length = 1 + Random() % kMaxPiece;
            pieces.push_back(stream_.substr(at, length));
            at += length;
        }
        return pieces;
    }

private:
    std::uint32_t Random() {
        // xorshift32: cheap and deterministic, never stuck at zero.
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    std::uint32_t state_ = 1;
    std::string_view stream_;
};

}  // namespace quorix::fuzz
