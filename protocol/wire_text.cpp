/*
 * Converts the text fields of protocol messages between the held form (names in 1251, what people
 * write in UTF-8) and a connection's form, guided by a layout string chosen by the message's code
 * byte. A Walker reads the payload after the code byte one layout piece at a time. It converts
 * each field through ConvertField, copies raw pieces unchanged, and notes where the records begin
 * and end and where the last people-text outside the records lies. FitToFrames uses those offsets
 * either to shorten that text or to spread the records over messages that each fit the room. The
 * public functions look up the server or request layout table, skip the walk for ASCII input that
 * already fits, and send the outcome flags to the caller's WireOutcome or to a local one that is
 * thrown away.
 */
#include "protocol/wire_text.h"

#include "common/text.h"
#include "common/unicode_text.h"
#include "protocol/frame.h"
#include "protocol/payload.h"

#include <algorithm>
#include <array>

namespace quorix::protocol {

namespace {

// Layouts, one letter a piece of the payload:
//   n  a field held in 1251 (names, keys, numbers, the server's own texts),
//      up to and with the next separator, or to the end
//   t  a field held in UTF-8 (what people write), the same way
//   N T  such a text to the end of the payload
//   r  one raw byte     c  three raw bytes (a colour)     b  the rest, untouched
//   [ ... ]  a record, repeated to the end of the payload
// Bytes left when a layout ends are read as N.
using Layout = std::string_view;

// The layout tables are indexed directly by the code byte, so a code of 64 or more has no entry
// and LayoutOf reads it as "N".
constexpr std::size_t kCodes = 64;

// Built at compile time. A code that is never set keeps an empty view, and LayoutOf turns that
// into "N". Each CodeByte used here must be below kCodes, because an out-of-range index in a
// constant expression stops compilation.
constexpr std::array<Layout, kCodes> RequestLayouts() {
    std::array<Layout, kCodes> l{};
    auto set = [&](RequestCode code, Layout layout) { l[CodeByte(code)] = layout; };
    set(RequestCode::SFILE, "nb");
    set(RequestCode::LOGIN, "b");  // always 1251: read before anything is agreed
    set(RequestCode::JOIN, "ntN");
    set(RequestCode::MSG, "nT");
    set(RequestCode::SAY, "nT");
    set(RequestCode::PRIVAT, "nrT");
    set(RequestCode::TOPIC, "nT");
    set(RequestCode::KICK, "nnT");
    set(RequestCode::AVATAR, "b");
    set(RequestCode::PING, "b");
    set(RequestCode::BROADCAST, "rt[n]");
    set(RequestCode::SRREQ, "nr[tn]");
    set(RequestCode::SRFILES, "n[tn]");
    set(RequestCode::COLOR, "b");
    set(RequestCode::SMS, "nnnT");
    set(RequestCode::CHANGESEX, "b");
    set(RequestCode::USERPONG, "b");
    set(RequestCode::STATE, "b");
    set(RequestCode::HISTORY, "[n]");
    return l;
}

// For example, MEMBERS "n[nrcr]" is a name followed by records, each of which is a name, one raw
// byte, a three-byte colour and one more raw byte.
constexpr std::array<Layout, kCodes> ServerLayouts() {
    std::array<Layout, kCodes> l{};
    auto set = [&](ServerCode code, Layout layout) { l[CodeByte(code)] = layout; };
    set(ServerCode::INBROADCAST, "rrnnnrT");
    set(ServerCode::INSRREQ, "nr[tn]");
    set(ServerCode::INSRFILES, "n[tn]");
    set(ServerCode::INSFILE, "nb");
    set(ServerCode::CHANLIST, "[ntnn]");
    set(ServerCode::WHOISINFO, "nrN");
    set(ServerCode::KICKED, "nnnT");
    set(ServerCode::AVATARCHANGED, "nr");
    set(ServerCode::MEMBERS, "n[nrcr]");
    set(ServerCode::MEMBERSMORE, "n[nrcr]");
    set(ServerCode::MEMBERJOINED, "nnrcr");
    set(ServerCode::CHANMSG, "nnT");
    set(ServerCode::INPRIVAT, "nrT");
    set(ServerCode::JOINED, "nT");
    set(ServerCode::TOPICCHANGED, "nnT");
    set(ServerCode::FINGERLIST, "[nnnnnnn]");
    set(ServerCode::SHORTLIST, "[nnn]");
    set(ServerCode::CHANDETAILS, "nnn[n]");
    set(ServerCode::PRESENT, "rN");
    set(ServerCode::COLORCHANGED, "nc");
    set(ServerCode::MOBPROVLIST, "r[nn]");
    set(ServerCode::STATECHANGED, "nr");
    set(ServerCode::PONG, "b");
    set(ServerCode::SERVERPING, "b");
    set(ServerCode::OFF, "b");
    set(ServerCode::CHANHISTORY, "nn[nnnnt]");
    return l;
}

constexpr std::array<Layout, kCodes> kRequestLayouts = RequestLayouts();
constexpr std::array<Layout, kCodes> kServerLayouts = ServerLayouts();

// An empty entry covers both unknown codes and codes without a layout. Either way the payload is
// converted as a single name-kind text running to the end.
Layout LayoutOf(const std::array<Layout, kCodes>& layouts, std::uint8_t code) {
    const Layout layout = code < kCodes ? layouts[code] : Layout();
    return layout.empty() ? Layout("N") : layout;  // every field a name or the server's text
}

enum class Direction { ToWire, FromWire };

// The cast is needed because char may be signed, and then bytes of 0x80 and above would compare as
// negative.
bool HasHighByte(std::string_view s) {
    return std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// One field's bytes (without its separator) in the other form.
void ConvertField(std::string_view field, bool people, Direction direction, TextWire wire, std::string& out,
                  WireOutcome& outcome) {
    // A field of ASCII bytes alone is the same in 1251 and UTF-8, so it is copied without any
    // conversion call.
    if (!HasHighByte(field)) {
        out.append(field);
        return;
    }
    // Toward the wire, a 1251 connection gets people's UTF-8 text converted while names are
    // already 1251. A UTF-8 connection gets names converted from 1251 while people's text passes
    // through as it is.
    if (direction == Direction::ToWire) {
        if (wire == TextWire::Cp1251) out.append(people ? text::Utf8To1251Counted(field).text : std::string(field));
        else out.append(people ? std::string(field) : text::Cp1251ToUtf8(field));
        return;
    }
    // From a 1251 connection, people's text becomes held UTF-8 and names stay as they arrived.
    if (wire == TextWire::Cp1251) {
        out.append(people ? text::Cp1251ToUtf8(field) : std::string(field));
    } else if (people) {
        if (text::IsValidUtf8(field)) {
            out.append(field);
        } else {
            out.append(text::RepairUtf8(field));
            outcome.repaired = true;
        }
    } else if (text::CanHold1251(field)) {
        out.append(text::Utf8ToCp1251(field));
    } else {
        out.push_back(kUnholdableName);
        out.append(text::Utf8To1251Counted(field).text);
        outcome.unholdableName = true;
    }
}

// A message walked by its layout: the converted bytes, where each record
// ends and which text may be cut when the whole is too long.
struct Walked {
    // Starts with the code byte, copied unchanged.
    std::string bytes;
    // Stays npos when the layout has no '['.
    std::size_t firstRecord = std::string::npos;  // where the records begin
    // One offset into bytes after each record walked. FitToFrames slices each record between the
    // previous end (or firstRecord) and its own end.
    std::vector<std::size_t> recordEnds;
    // Stays npos when the layout has no t or T outside a record. With several such fields, the
    // last one walked is kept.
    std::size_t textBegin = std::string::npos;     // the last text outside records
    std::size_t textEnd = 0;                       // without a separator behind it
};

// Consumes rest_ from the front as the pieces are read and appends to out_. Run moves out_ away,
// so each Walker serves one walk.
class Walker {
public:
    // The message must not be empty, because front and substr(1) are used, and callers return
    // earlier on empty input. A quarter extra is reserved for growth, so a 100-byte message
    // reserves 125.
    Walker(std::string_view message, Direction direction, TextWire wire, WireOutcome& outcome)
        : rest_(message.substr(1)), direction_(direction), wire_(wire), outcome_(outcome) {
        out_.bytes.reserve(message.size() + message.size() / 4);
        out_.bytes.push_back(message.front());
    }

    // The pieces before '[' are read once, then the record layout repeats until the payload is
    // used up. Only the first '[' ... ']' pair is read.
    Walked Run(Layout layout) {
        const std::size_t open = layout.find('[');
        if (open == Layout::npos) {
            Pieces(layout, false);
        } else {
            Pieces(layout.substr(0, open), false);
            // For "n[nrcr]", open is 1 and ']' is at 6, which gives a length of 4, that is "nrcr".
            const Layout record = layout.substr(open + 1, layout.find(']', open) - open - 1);
            // Set even when no record follows. recordEnds then stays empty and FitToFrames treats
            // the message as having no records.
            out_.firstRecord = out_.bytes.size();
            while (!rest_.empty()) {
                const std::size_t before = rest_.size();
                Pieces(record, true);
                out_.recordEnds.push_back(out_.bytes.size());
                if (rest_.size() == before) break;  // an empty record layout reads nothing
            }
        }
        // The leftover is read with inRecord false, but since N is not a people text it never
        // becomes the cuttable text.
        if (!rest_.empty()) Field('N', false);
        return std::move(out_);
    }

private:
    void Pieces(Layout layout, bool inRecord) {
        for (char piece : layout) {
            if (piece == 'r' || piece == 'c') {
                // A piece runs short when the payload does, so a c with two bytes left copies two.
                const std::size_t n = std::min<std::size_t>(piece == 'r' ? 1 : 3, rest_.size());
                out_.bytes.append(rest_.substr(0, n));
                rest_.remove_prefix(n);
            } else if (piece == 'b') {
                out_.bytes.append(rest_);
                rest_ = {};
            } else {
                Field(piece, inRecord);
            }
        }
    }

    // n and t end at the next separator, or at the end when there is none. N and T always run to
    // the end of the payload.
    void Field(char piece, bool inRecord) {
        const bool toEnd = piece == 'N' || piece == 'T';
        const bool people = piece == 't' || piece == 'T';
        std::size_t end = toEnd ? rest_.size() : rest_.find(kFieldSeparator);
        if (end == std::string_view::npos) end = rest_.size();
        // A text to the end keeps a closing separator out of the text, so a
        // cut leaves it in place.
        std::size_t textLength = end;
        // For a T whose rest is "hi" followed by a separator, textLength is 2. The separator is
        // copied after the converted text, outside textBegin..textEnd.
        if (toEnd && textLength > 0 && rest_[textLength - 1] == kFieldSeparator) --textLength;
        const std::size_t begin = out_.bytes.size();
        ConvertField(rest_.substr(0, textLength), people, direction_, wire_, out_.bytes, outcome_);
        // Only people's text outside the records may be cut, because cutting inside a record would
        // break the record boundaries that FitToFrames relies on.
        if (people && !inRecord) {
            out_.textBegin = begin;
            out_.textEnd = out_.bytes.size();
        }
        // For N and T this copies the closing separator that was kept out of the text. For n and
        // t, end equals textLength, so nothing is copied.
        out_.bytes.append(rest_.substr(textLength, end - textLength));
        rest_.remove_prefix(end);
        // The separator is written again only when a delimited field ended on one. A field that
        // ran to the end of the payload gets none.
        if (!toEnd && !rest_.empty()) {
            out_.bytes.push_back(kFieldSeparator);
            rest_.remove_prefix(1);
        }
    }

    // A view into the caller's message, which must outlive the walk.
    std::string_view rest_;
    Direction direction_;
    TextWire wire_;
    // ConvertField only ever sets these flags and never clears them, so they gather over the whole
    // walk.
    WireOutcome& outcome_;
    Walked out_;
};

Walked Walk(std::string_view message, Layout layout, Direction direction, TextWire wire, WireOutcome& outcome) {
    return Walker(message, direction, wire, outcome).Run(layout);
}

// The walked message cut to a frame: the cuttable text shortened by what is
// too much (whole characters on a UTF-8 connection), or the records that fit,
// in as many messages as `continueAs` allows (0: one message).
std::vector<std::string> FitToFrames(Walked walked, TextWire wire, std::uint8_t continueAs, std::size_t room,
                                     WireOutcome& outcome) {
    // Taken by value so the bytes can be erased and moved out without a copy.
    std::string& bytes = walked.bytes;
    // A message that fits is returned whole, and cut is not set.
    if (bytes.size() <= room) return {std::move(bytes)};
    outcome.cut = true;
    if (walked.firstRecord != std::string::npos && !walked.recordEnds.empty()) {
        // The code byte and the pieces before the records begin every message.
        const std::string header = bytes.substr(0, walked.firstRecord);
        std::vector<std::string> messages;
        std::string message = header;
        std::size_t begin = walked.firstRecord;
        for (std::size_t end : walked.recordEnds) {
            const std::string_view record(bytes.data() + begin, end - begin);
            begin = end;
            // Such a record is dropped, but the later records still go on.
            if (header.size() + record.size() > room) continue;  // fits no frame at all
            // Example: with room 10, a header of 3 bytes and two records of 4 bytes, the first
            // message is 7 bytes. The second record would make it 11, so the first message is
            // closed. With continueAs 0, the records after that point are dropped.
            if (message.size() + record.size() > room) {
                messages.push_back(std::move(message));
                if (continueAs == 0) return messages;
                message = header;
                // Only the continuation messages carry continueAs, such as MEMBERSMORE. The first
                // message keeps its own code.
                message[0] = static_cast<char>(continueAs);
            }
            message.append(record);
        }
        // Pushed even when it holds only the header, which happens when every record was too
        // large.
        messages.push_back(std::move(message));
        return messages;
    }
    // With no records and no cuttable text, nothing is sent.
    if (walked.textBegin == std::string::npos) return {};
    const std::size_t over = bytes.size() - room;
    const std::size_t textLength = walked.textEnd - walked.textBegin;
    // Removing all of the text would still not fit.
    if (over > textLength) return {};
    const std::string_view text(bytes.data() + walked.textBegin, textLength);
    // Example: 70000 bytes with a room of 65535 gives an over of 4465, so a 5000-byte text keeps
    // 535 bytes. On 1251 a byte is a character. On UTF-8 the kept length is that of the prefix
    // CutUtf8 returns.
    const std::size_t kept = wire == TextWire::Utf8 ? text::CutUtf8(text, textLength - over).size() : textLength - over;
    // Only the tail of the text is removed. A closing separator behind textEnd stays in place.
    bytes.erase(walked.textBegin + kept, textLength - kept);
    return {std::move(bytes)};
}

std::vector<std::string> ToWire(std::string_view held, Layout layout, TextWire wire, std::uint8_t continueAs,
                                std::size_t room, WireOutcome& outcome) {
    if (held.empty()) return {};
    // ASCII is the same in both forms. An ASCII message that is too long is still walked so that
    // it can be cut.
    if (IsAscii(held) && held.size() <= room) return {std::string(held)};
    return FitToFrames(Walk(held, layout, Direction::ToWire, wire, outcome), wire, continueAs, room, outcome);
}

// Nothing is cut here, so the result can be longer than a frame.
std::string FromWire(std::string_view wire, Layout layout, TextWire kind, WireOutcome& outcome) {
    if (wire.empty() || IsAscii(wire)) return std::string(wire);
    return Walk(wire, layout, Direction::FromWire, kind, outcome).bytes;
}

// Callers that pass null get the local WireOutcome, which is discarded when the function returns.
WireOutcome& Sink(WireOutcome* outcome, WireOutcome& local) { return outcome ? *outcome : local; }

}  // namespace

bool IsAscii(std::string_view message) { return !HasHighByte(message); }

std::vector<std::string> ServerMessageToWire(std::string_view held, TextWire wire, bool moreMembers,
                                             WireOutcome* outcome, std::size_t room) {
    // Declared before the early return because Sink binds to it, and it must live until ToWire
    // returns.
    WireOutcome local;
    if (held.empty()) return {};
    const std::uint8_t code = static_cast<std::uint8_t>(held.front());
    const bool memberList = code == CodeByte(ServerCode::MEMBERS) || code == CodeByte(ServerCode::MEMBERSMORE);
    // Only member lists with moreMembers go on into further messages. Every other message stops
    // after its first full message.
    const std::uint8_t continueAs = memberList && moreMembers ? CodeByte(ServerCode::MEMBERSMORE) : 0;
    return ToWire(held, LayoutOf(kServerLayouts, code), wire, continueAs, std::min(room, kMaxMessageSize),
                  Sink(outcome, local));
}

std::string ServerMessageToWireOne(std::string_view held, TextWire wire, WireOutcome* outcome) {
    std::vector<std::string> messages = ServerMessageToWire(held, wire, false, outcome);
    // An empty vector gives an empty string. With continueAs 0 there is at most one message.
    return messages.empty() ? std::string() : std::move(messages.front());
}

std::string ServerMessageFromWire(std::string_view wire, TextWire wireKind, WireOutcome* outcome) {
    WireOutcome local;
    if (wire.empty()) return {};
    return FromWire(wire, LayoutOf(kServerLayouts, static_cast<std::uint8_t>(wire.front())), wireKind,
                    Sink(outcome, local));
}

std::string RequestToWire(std::string_view held, TextWire wire, WireOutcome* outcome) {
    WireOutcome local;
    if (held.empty()) return {};
    // With continueAs 0, a request always fits in a single message or is cut.
    std::vector<std::string> messages =
        ToWire(held, LayoutOf(kRequestLayouts, static_cast<std::uint8_t>(held.front())), wire, 0,
                                                    kMaxMessageSize, Sink(outcome, local));
    return messages.empty() ? std::string() : std::move(messages.front());
}

std::string RequestFromWire(std::string_view wire, TextWire wireKind, WireOutcome* outcome) {
    WireOutcome local;
    if (wire.empty()) return {};
    return FromWire(wire, LayoutOf(kRequestLayouts, static_cast<std::uint8_t>(wire.front())), wireKind,
                    Sink(outcome, local));
}

}  // namespace quorix::protocol
