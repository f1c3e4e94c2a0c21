// A message (code byte + payload) between the held form and each
// connection's: whatever the bytes, every wire form fits a frame; a plain
// client's message comes back byte for byte (its bytes are what they always
// were); texts from a Unicode connection come out valid UTF-8.

#include "common/unicode_text.h"
#include "fuzz_input.h"
#include "protocol/frame.h"
#include "protocol/wire_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quorix::protocol;
    const std::string_view input = quorix::fuzz::AsText(data, size);
    if (input.empty() || input.size() > kMaxMessageSize) return 0;

    // A plain client's request and a server message to a plain client.
    const std::string heldRequest = RequestFromWire(input, TextWire::Cp1251);
    QUORIX_FUZZ_CHECK(RequestToWire(heldRequest, TextWire::Cp1251) == input);
    const std::string heldMessage = ServerMessageFromWire(input, TextWire::Cp1251);
    QUORIX_FUZZ_CHECK(ServerMessageToWireOne(heldMessage, TextWire::Cp1251) == input);

    // The same held message to a Unicode client: in frames, whatever grows.
    for (const bool more : {false, true})
        for (const std::string& part : ServerMessageToWire(heldMessage, TextWire::Utf8, more)) {
            QUORIX_FUZZ_CHECK(!part.empty() && part.size() <= kMaxMessageSize);
            QUORIX_FUZZ_CHECK(part[0] == input[0] || part[0] == static_cast<char>(CodeByte(ServerCode::MEMBERSMORE)));
        }

    // Any bytes from a Unicode connection: held texts are valid UTF-8, so
    // the way back to it repairs nothing.
    WireOutcome outcome;
    const std::string fromUnicode = RequestFromWire(input, TextWire::Utf8, &outcome);
    WireOutcome again;
    RequestFromWire(RequestToWire(fromUnicode, TextWire::Utf8), TextWire::Utf8, &again);
    QUORIX_FUZZ_CHECK(!again.repaired);
    QUORIX_FUZZ_CHECK(RequestToWire(fromUnicode, TextWire::Cp1251).size() <= kMaxMessageSize);
    return 0;
}
