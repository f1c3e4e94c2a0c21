// Drawing channel lines, channel events and private lines into the
// conversations, with their logs, sounds and activity notices. A drawn line
// joins names and the client's texts (1251) with what people write (UTF-8):
// it is put together in UTF-8.

#include "client/core/channel_events.h"
#include "client/core/chat_log.h"
#include "client/core/client_core.h"
#include "client/core/renderer.h"
#include "common/text.h"

namespace quorix::client {

namespace {

std::string U(std::string_view cp1251) { return text::Cp1251ToUtf8(cp1251); }

// The event text ("*** " + the filled template) of a channel event, UTF-8.
std::string EventText(const LanguageTable& texts, const ChannelEvent& e, const ChannelLine& l) {
    // Which line fields fill the template depends on the kind. Names are 1251 and go through U. A
    // topic's or kick's own text is what people write, so it is already UTF-8 and goes in as is. A
    // nick change's new name is converted. Any kind not listed fills only the target.
    const std::string pattern = U(texts.Message(e.message));
    std::string text;
    switch (l.kind) {
    case ChannelLineKind::Topic: text = FillTemplate(pattern, U(l.actor), l.text); break;
    case ChannelLineKind::Nick: text = FillTemplate(pattern, U(l.target), U(l.text)); break;
    case ChannelLineKind::Op:
    case ChannelLineKind::Deop: text = FillTemplate(pattern, U(l.actor), U(l.target)); break;
    case ChannelLineKind::Kick: text = FillTemplate(pattern, U(l.target), U(l.actor), l.text); break;
    default: text = FillTemplate(pattern, U(l.target)); break;
    }
    return "*** " + text;
}

}  // namespace

void ClientCore::RenderChannelLine(const ChannelLine& line) {
    ChannelConversation* ch = state_.FindChannel(line.channel);
    // A line for a channel with no open window is dropped, with no log and no sound.
    if (!ch) return;
    const userdata& u = state_.user;
    const std::string stamp = Stamp();

    if (const ChannelEvent* e = FindChannelEvent(line.kind)) {
        const std::string text = EventText(texts_, *e, line);
        // Both switches must be on: the global showmsg and the event's own userdata flag, which is
        // reached through the member pointer in the event table.
        const bool shown = u.showmsg && u.*(e->shown);
        const bool opChange = line.kind == ChannelLineKind::Op || line.kind == ChannelLineKind::Deop;
        // The operator buttons follow an op or deop of the client's own nick even when the event
        // is hidden.
        if (opChange && PlainNick(line.target) == u.nickname) {
            ch->operatorButtons = line.kind == ChannelLineKind::Op;
            emit state_.windowChanged(WindowKind::Channel, ch->caption(), Change::OperatorButtons);
        }
        // The log is written before the shown check, so hidden events are still logged. The log
        // gets the text before ShownText.
        if (u.logchannels) AppendChatLog(folders_.logs, ch->caption(), U(stamp) + text);
        // A hidden event plays no sound and draws nothing.
        if (!shown) return;
        PlaySound(e->sound);
        const std::string drawnText = ShownText(text);
        ChatLine drawn{RenderEventHtml(stamp, drawnText, e->color), U(stamp) + drawnText};
        ch->lines().Append(drawn);
        emit state_.lineAdded(WindowKind::Channel, ch->caption(), drawn);
        return;
    }

    const std::string& sender = line.actor;
    const ChannelUser* member = ch->FindUser(sender);
    // A sender missing from the member list is drawn in navy.
    const std::uint32_t colour = member ? member->color : kNavy;
    std::string_view text = line.text;
    std::string filtered;
    // A filter level of 0 turns filtering off. `text` then views `filtered`, so `filtered` must
    // outlive it; the filtered words are both logged and drawn.
    if (u.badwordsfilter > 0) {
        auto result = u.badWords.Filter(text, u.badwordsfilter, u.badwordsreplaceto);
        if (result.replaced) PlaySound(SoundEvent::BadWord);
        filtered = std::move(result.text);
        text = filtered;
    }
    // The stamp and the sender are 1251 and are converted together. The written text is already
    // UTF-8, so it is appended after the conversion.
    const std::string said = U(stamp + sender + "> ");
    if (u.logchannels) AppendChatLog(folders_.logs, ch->caption(), said + std::string(text));
    const std::string shown = ShownText(text);
    ChatLine drawn{RenderChatHtml(stamp, sender, colour, shown, !u.disableemotions), said + shown};
    ch->lines().Append(drawn);
    emit state_.lineAdded(WindowKind::Channel, ch->caption(), drawn);
    // Only lines from someone else mark the channel unread or raise a popup.
    if (sender != u.nickname) NotifyActivity(ch->caption());
}

void ClientCore::RenderPrivateLine(PrivateConversation& pc, std::string_view sender,
                                   std::string_view text, bool incoming) {
    const userdata& u = state_.user;
    const std::string stamp = Stamp();
    // No bad-word filter runs here. SendPrivateText filters before it calls this, and the same
    // text is then sent.
    const std::string said = U(stamp + std::string(sender) + "> ");
    if (u.logprivates) AppendChatLog(folders_.logs, pc.caption(), said + std::string(text));
    const std::string shown = ShownText(text);
    // Incoming lines are maroon and the client's own are blue.
    ChatLine line{RenderChatHtml(stamp, sender, incoming ? kMaroon : kBlue, shown, !u.disableemotions),
                  said + shown};
    pc.lines().Append(line);
    emit state_.lineAdded(WindowKind::Private, pc.caption(), line);
}

namespace {

// `text`: the client's own words and names, 1251.
ChatLine NoticeLine(std::string_view text, std::uint32_t colour) {
    // The plain part of a notice is the shown text, with no stamp. Notices are never logged and
    // never call NotifyActivity.
    const std::string shown = ShownText(U(text));
    std::string html = "<b><font color=\"" + HtmlColour(colour) + "\">";
    AppendHtmlUtf8(html, shown);
    html += "</font></b>";
    return {std::move(html), shown};
}

}  // namespace

void ClientCore::AppendPrivateNotice(PrivateConversation& pc, std::string_view text,
                                     std::uint32_t colour) {
    ChatLine line = NoticeLine(text, colour);
    pc.lines().Append(line);
    emit state_.lineAdded(WindowKind::Private, pc.caption(), line);
}

void ClientCore::AppendChannelNotice(ChannelConversation& ch, std::string_view text, std::uint32_t colour) {
    ChatLine line = NoticeLine(text, colour);
    ch.lines().Append(line);
    emit state_.lineAdded(WindowKind::Channel, ch.caption(), line);
}

}  // namespace quorix::client
