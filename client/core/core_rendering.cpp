// Drawing channel lines, channel events and private lines into the
// conversations, with their logs, sounds and activity notices.

#include "client/core/channel_events.h"
#include "client/core/chat_log.h"
#include "client/core/client_core.h"
#include "client/core/renderer.h"

namespace quorix::client {

namespace {

// The event text ("*** " + the filled template) of a channel line.
std::string EventText(const LanguageTable& texts, const ChannelEvent& e,
                      const ChannelLineFields& f) {
    const std::string& pattern = texts.Message(e.message);
    std::string text;
    if (e.word == kEventTopic || e.word == kEventNick) {
        text = FillTemplate(pattern, f.third, f.rest);
    } else if (e.word == kEventOp || e.word == kEventDeop) {
        text = FillTemplate(pattern, f.rest, f.third);  // who acted, then the user
    } else if (e.word == kEventKick) {
        const auto sep = f.rest.find('\x08');
        const std::string_view kicked = f.rest.substr(0, sep);
        const std::string_view reason =
            sep == std::string_view::npos ? std::string_view() : f.rest.substr(sep + 1);
        text = FillTemplate(pattern, kicked, f.third, reason);
    } else {
        text = FillTemplate(pattern, f.third);
    }
    return "*** " + text;
}

}  // namespace

void ClientCore::RenderChannelLine(std::string_view fields) {
    const ChannelLineFields f = SplitChannelLine(fields);
    ChannelConversation* ch = state_.FindChannel(f.channel);
    if (!ch) return;
    const userdata& u = state_.user;
    const std::string stamp = Stamp();

    if (const ChannelEvent* e = FindChannelEvent(f.second)) {
        const std::string text = EventText(texts_, *e, f);
        const bool shown = u.showmsg && u.*(e->shown);
        if ((e->word == kEventOp || e->word == kEventDeop) && PlainNick(f.third) == u.nickname) {
            ch->operatorButtons = e->word == kEventOp;
            emit state_.windowChanged(WindowKind::Channel, ch->caption(), Change::OperatorButtons);
        }
        if (u.logchannels) AppendChatLog(folders_.logs, ch->caption(), stamp + text);
        if (!shown) return;
        PlaySound(e->sound);
        ChatLine line{RenderEventHtml(stamp, text, e->color), stamp + text};
        ch->lines().Append(line);
        emit state_.lineAdded(WindowKind::Channel, ch->caption(), line);
        return;
    }

    const ChannelUser* sender = ch->FindUser(f.second);
    const std::uint32_t colour = sender ? sender->color : kNavy;
    std::string_view text = f.third;
    std::string filtered;
    if (u.badwordsfilter > 0) {
        auto result = u.badWords.Filter(text, u.badwordsfilter, u.badwordsreplaceto);
        if (result.replaced) PlaySound(SoundEvent::BadWord);
        filtered = std::move(result.text);
        text = filtered;
    }
    std::string plain = stamp;
    plain.append(f.second).append("> ").append(text);
    if (u.logchannels) AppendChatLog(folders_.logs, ch->caption(), plain);
    ChatLine line{RenderChatHtml(stamp, f.second, colour, text, !u.disableemotions), std::move(plain)};
    ch->lines().Append(line);
    emit state_.lineAdded(WindowKind::Channel, ch->caption(), line);
    if (f.second != u.nickname) NotifyActivity(ch->caption());
}

void ClientCore::RenderPrivateLine(PrivateConversation& pc, std::string_view sender,
                                   std::string_view text, bool incoming) {
    const userdata& u = state_.user;
    const std::string stamp = Stamp();
    std::string plain = stamp;
    plain.append(sender).append("> ").append(text);
    if (u.logprivates) AppendChatLog(folders_.logs, pc.caption(), plain);
    ChatLine line{RenderChatHtml(stamp, sender, incoming ? kMaroon : kBlue, text, !u.disableemotions),
                  std::move(plain)};
    pc.lines().Append(line);
    emit state_.lineAdded(WindowKind::Private, pc.caption(), line);
}

void ClientCore::AppendPrivateNotice(PrivateConversation& pc, std::string_view text,
                                     std::uint32_t colour) {
    std::string html = "<b><font color=\"" + HtmlColour(colour) + "\">";
    AppendHtmlText(html, text);
    html += "</font></b>";
    ChatLine line{std::move(html), std::string(text)};
    pc.lines().Append(line);
    emit state_.lineAdded(WindowKind::Private, pc.caption(), line);
}

}  // namespace quorix::client
