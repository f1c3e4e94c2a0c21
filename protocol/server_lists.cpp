// The list messages of server_messages.h: CHANLIST, SHORTLIST, MEMBERS,
// CHANDETAILS, FINGERLIST and MOBPROVLIST.
#include <algorithm>

#include "protocol/frame.h"
#include "protocol/payload.h"
#include "protocol/payload_lists.h"
#include "protocol/server_messages.h"

namespace quorix::protocol {

namespace {

// These are the channel kinds written in list records. Parsers treat only "&" as keyed and
// anything else as public.
constexpr std::string_view kPublicPrefix = "#";
constexpr std::string_view kKeyedPrefix = "&";
constexpr std::string_view kRegisteredMark = "R";

std::string_view PrefixOf(bool keyed) { return keyed ? kKeyedPrefix : kPublicPrefix; }

// A guess at the message size, so the buffer usually grows only once.
std::size_t ReserveFor(std::size_t records, std::size_t bytesPerRecord) {
    // The cap keeps a long list from reserving more than one message can ever hold.
    return std::min(records * bytesPerRecord, kMaxMessageSize);
}

}  // namespace

std::string BuildChanList(const std::vector<ChanListEntry>& channels, bool* truncated) {
    PayloadWriter writer(ServerCode::CHANLIST, ReserveFor(channels.size(), 48));
    return detail::TakeList(writer, channels, [](PayloadWriter& w, const ChanListEntry& channel) {
        // Each channel record is name ¦ topic ¦ prefix ¦ member count ¦. TakeList either refuses
        // the list or cuts it after the last whole record, depending on `truncated`.
        w.Field(channel.name).Field(channel.topic).Field(PrefixOf(channel.keyed)).Decimal(channel.memberCount).Sep();
    }, truncated);
}

std::vector<ChanListEntry> ParseChanList(std::string_view payload) {
    FieldReader reader(payload);
    return detail::ReadList<ChanListEntry>(reader, [](FieldReader& r) {
        ChanListEntry channel;
        channel.name = r.Field();
        channel.topic = r.Field();
        channel.keyed = r.Field() == kKeyedPrefix;
        // A count that is not a number reads as 0.
        channel.memberCount = static_cast<int>(r.Decimal());
        return channel;
    });
}

std::string BuildShortList(const std::vector<ShortListEntry>& channels, bool* truncated) {
    PayloadWriter writer(ServerCode::SHORTLIST, ReserveFor(channels.size(), 24));
    return detail::TakeList(writer, channels, [](PayloadWriter& w, const ShortListEntry& channel) {
        w.Field(channel.name).Field(PrefixOf(channel.keyed)).Decimal(channel.memberCount).Sep();
    }, truncated);
}

std::vector<ShortListEntry> ParseShortList(std::string_view payload) {
    FieldReader reader(payload);
    return detail::ReadList<ShortListEntry>(reader, [](FieldReader& r) {
        ShortListEntry channel;
        channel.name = r.Field();
        channel.keyed = r.Field() == kKeyedPrefix;
        channel.memberCount = static_cast<int>(r.Decimal());
        return channel;
    });
}

namespace {

// One member record: ["@"] nickname ¦ avatar colour state.
void WriteMember(PayloadWriter& w, const MemberEntry& member) {
    // The operator mark is a raw byte inside the nickname field, so the nickname's separator comes
    // after it. ReadMember strips one leading mark again.
    if (member.op) w.Raw(kOperatorMark);
    // Five fixed bytes follow the separator: avatar, 3 colour bytes and state. No separator comes
    // after them, so the next record's nickname starts right behind the state byte.
    w.Field(member.nickname).Raw(member.avatar).Colour(member.colour).Raw(member.state);
}

MemberEntry ReadMember(FieldReader& r) {
    MemberEntry member;
    std::string_view nickname = r.Field();
    member.op = !nickname.empty() && nickname.front() == kOperatorMark;
    if (member.op) nickname.remove_prefix(1);
    member.nickname = nickname;
    member.avatar = r.Raw();
    member.colour = r.Colour();
    member.state = r.Raw();
    return member;
}

std::string BuildMemberRecords(ServerCode code, const Members& message, bool* truncated) {
    PayloadWriter writer(code, message.channel.size() + ReserveFor(message.members.size(), 24));
    // The channel header is written before the records, so a truncated list still names its
    // channel.
    writer.Field(message.channel);
    return detail::TakeList(writer, message.members, WriteMember, truncated);
}

}  // namespace

std::string BuildMembers(const Members& message, bool* truncated) {
    return BuildMemberRecords(ServerCode::MEMBERS, message, truncated);
}

std::string BuildMembersMore(const Members& message, bool* truncated) {
    return BuildMemberRecords(ServerCode::MEMBERSMORE, message, truncated);
}

Members ParseMembers(std::string_view payload) {
    FieldReader reader(payload);
    Members message;
    message.channel = reader.Field();
    message.members = detail::ReadList<MemberEntry>(reader, ReadMember);
    return message;
}

// Splits one member list over several messages: the first is MEMBERS and the rest are MEMBERSMORE,
// each repeating the channel field. Example: if only 100 records fit after the header, records
// 0–99 go in MEMBERS and record 100 opens the first MEMBERSMORE.
std::vector<std::string> BuildMemberListParts(const Members& message) {
    std::vector<std::string> parts;
    const std::vector<MemberEntry>& members = message.members;
    std::size_t next = 0;
    ServerCode code = ServerCode::MEMBERS;
    do {
        PayloadWriter writer(code, message.channel.size() + ReserveFor(members.size() - next, 24));
        writer.Field(message.channel);
        const std::size_t header = writer.Size();
        // When even the channel field does not fit, the result is empty with no message at all.
        if (!writer.Fits()) break;
        while (next < members.size()) {
            const std::size_t before = writer.Size();
            WriteMember(writer, members[next]);
            const std::size_t record = writer.Size() - before;
            if (writer.Fits()) {
                ++next;
                continue;
            }
            writer.Truncate(before);
            // A record that fits behind a bare header moves on to the next part. One that would
            // not fit even there is skipped, so every pass either keeps or drops a record and the
            // loop ends.
            if (header + record <= kMaxMessageSize) break;  // goes first in the next part
            ++next;  // fits no frame at all
        }
        // A part is kept only when it holds a record, except the first. An empty member list
        // therefore still yields one MEMBERS message with only the channel.
        if (writer.Size() > header || parts.empty()) parts.push_back(writer.Take());
        code = ServerCode::MEMBERSMORE;
    } while (next < members.size());
    return parts;
}

std::string BuildMemberJoined(const MemberJoined& message) {
    // A single record with no list handling; 8 extra bytes of reserve cover the separators, the
    // operator mark and the 5 fixed bytes.
    PayloadWriter writer(ServerCode::MEMBERJOINED, message.channel.size() + message.member.nickname.size() + 8);
    writer.Field(message.channel);
    WriteMember(writer, message.member);
    return writer.Take();
}

MemberJoined ParseMemberJoined(std::string_view payload) {
    FieldReader reader(payload);
    MemberJoined message;
    message.channel = reader.Field();
    message.member = ReadMember(reader);
    return message;
}


std::string BuildChanDetails(const ChanDetails& message, bool* truncated) {
    PayloadWriter writer(ServerCode::CHANDETAILS, 64 + ReserveFor(message.members.size(), 16));
    // Three header fields come first; each member nickname that follows ends with its own
    // separator.
    writer.Field(message.channel).Field(message.created).Field(message.creator);
    return detail::TakeList(writer, message.members, [](PayloadWriter& w, const std::string& member) {
        w.Field(member);
    }, truncated);
}

ChanDetails ParseChanDetails(std::string_view payload) {
    FieldReader reader(payload);
    ChanDetails message;
    message.channel = reader.Field();
    message.created = reader.Field();
    message.creator = reader.Field();
    message.members = detail::ReadList<std::string>(reader, [](FieldReader& r) { return std::string(r.Field()); });
    return message;
}

std::string BuildFingerList(const std::vector<FingerEntry>& users, bool* truncated) {
    PayloadWriter writer(ServerCode::FINGERLIST, ReserveFor(users.size(), 96));
    return detail::TakeList(writer, users, [](PayloadWriter& w, const FingerEntry& user) {
        w.Field(user.nickname).Field(user.realName).Field(user.email).Field(user.web);
        w.Decimal(user.avatar).Sep();
        // All channels share one field, joined by kFingerChannelSeparator; an empty list leaves
        // that field empty.
        for (std::size_t i = 0; i < user.channels.size(); ++i) {
            if (i > 0) w.Raw(kFingerChannelSeparator);
            w.Text(user.channels[i]);
        }
        // The registered field holds "R" or nothing; the parser accepts only an exact "R".
        w.Sep().Field(user.registered ? kRegisteredMark : std::string_view());
    }, truncated);
}

std::vector<FingerEntry> ParseFingerList(std::string_view payload) {
    FieldReader reader(payload);
    return detail::ReadList<FingerEntry>(reader, [](FieldReader& r) {
        FingerEntry user;
        user.nickname = r.Field();
        user.realName = r.Field();
        user.email = r.Field();
        user.web = r.Field();
        // Here the avatar is a decimal field, not a raw byte as in member records.
        user.avatar = static_cast<int>(r.Decimal());
        std::string_view channels = r.Field();
        // An empty channels field yields no channels; otherwise it is cut at each separator, with
        // the last piece running to the end of the field.
        while (!channels.empty()) {
            const std::size_t end = channels.find(kFingerChannelSeparator);
            user.channels.emplace_back(channels.substr(0, end));
            channels.remove_prefix(end == std::string_view::npos ? channels.size() : end + 1);
        }
        user.registered = r.Field() == kRegisteredMark;
        return user;
    });
}

std::string BuildMobProvList(const std::vector<MobileProvider>& providers) {
    // The count must fit in one raw byte, so more than 255 providers refuses the message with an
    // empty string.
    if (providers.size() > 255) return std::string();
    PayloadWriter writer(ServerCode::MOBPROVLIST, ReserveFor(providers.size(), 24));
    writer.Raw(static_cast<std::uint8_t>(providers.size()));
    for (const MobileProvider& provider : providers) writer.Field(provider.code).Field(provider.name);
    return writer.Take();
}

std::vector<MobileProvider> ParseMobProvList(std::string_view payload) {
    FieldReader reader(payload);
    const std::uint8_t count = reader.Raw();
    std::vector<MobileProvider> providers;
    // Reading stops at the stated count or at the end of the payload, whichever comes first; bytes
    // behind the counted entries are ignored.
    for (int i = 0; i < count && !reader.AtEnd(); ++i) {
        MobileProvider provider;
        provider.code = reader.Field();
        provider.name = reader.Field();
        providers.push_back(std::move(provider));
    }
    return providers;
}

}  // namespace quorix::protocol
