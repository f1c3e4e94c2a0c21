// Frame reassembly: the same byte stream read whole and read in pieces of
// random sizes must give the same messages and the same final state, and the
// reader must never hold more than one unfinished frame after draining.

#include "fuzz_input.h"
#include "protocol/frame.h"

#include <string>
#include <vector>

using quorix::protocol::FrameReader;

namespace {

struct Outcome {
    std::vector<std::string> messages;
    bool unparseable = false;
};

// Takes every whole message out; true when the stream became unparseable.
bool Drain(FrameReader& reader, Outcome& outcome) {
    std::string_view message;
    for (;;) {
        switch (reader.Next(message)) {
        case FrameReader::Status::Message:
            QUORIX_FUZZ_CHECK(!message.empty());
            outcome.messages.emplace_back(message);
            break;
        case FrameReader::Status::NeedMore:
            QUORIX_FUZZ_CHECK(reader.Buffered() < quorix::protocol::kMaxFrameSize);
            return false;
        case FrameReader::Status::Unparseable:
            return true;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    quorix::fuzz::Pieces pieces(data, size);

    Outcome whole;
    FrameReader wholeReader;
    wholeReader.Append(pieces.stream());
    whole.unparseable = Drain(wholeReader, whole);

    Outcome cut;
    FrameReader cutReader;
    for (std::string_view piece : pieces.Cut()) {
        cutReader.Append(piece);
        if ((cut.unparseable = Drain(cutReader, cut))) break;
    }

    QUORIX_FUZZ_CHECK(whole.messages == cut.messages);
    QUORIX_FUZZ_CHECK(whole.unparseable == cut.unparseable);

    // Every message read frames back to the bytes it came from.
    std::string reframed;
    for (const std::string& message : whole.messages)
        QUORIX_FUZZ_CHECK(quorix::protocol::AppendFrame(reframed, message));
    QUORIX_FUZZ_CHECK(pieces.stream().substr(0, reframed.size()) == reframed);
    return 0;
}
