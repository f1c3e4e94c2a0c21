// The registries of channel and private conversations and the main
// window's operations on them: opening, closing, unread marks, activity.

#include "client/core/client_core.h"
#include "client/settings/file_names.h"
#include "client/core/renderer.h"
#include "common/atomic_file.h"
#include "protocol/requests.h"

namespace quorix::client {

namespace {

// "$" + nickname + "$notes.tmp"; characters that cannot stand in a file
// name are replaced, so a nickname never names another folder.
std::string NotesFileName(std::string_view nick) {
    // For example, "a/b" becomes "$a_b$notes.tmp".
    std::string name = "$";
    for (char c : nick) name.push_back(c == '/' || c == '\\' || c == '\0' ? '_' : c);
    return name + "$notes.tmp";
}

}  // namespace

ChannelConversation* ClientCore::OpenChannelWindow(const std::string& caption,
                                                   const std::string& topic, Opener opener) {
    // Reopening an open channel only refreshes its topic and returns the same window.
    if (ChannelConversation* existing = state_.FindChannel(caption)) {
        existing->SetTopic(topic);
        emit state_.windowChanged(WindowKind::Channel, caption, Change::Topic);
        return existing;
    }
    // Windows the server opens unasked are capped at kMaxUnaskedWindows. Windows the user opens
    // are limited only by the registry.
    if (opener == Opener::Server && state_.UnaskedWindows() >= kMaxUnaskedWindows) return nullptr;
    ChannelConversation* ch = state_.AddChannel(caption, topic, 1);
    if (!ch) return nullptr;  // registry full: the window is refused
    ch->unasked = opener == Opener::Server;
    // This is a substring search in operatorChannels, so the caption found anywhere in that string
    // gives the "@" prefix.
    const bool op = state_.user.operatorChannels.find(caption) != std::string::npos;
    ch->ownNickCaption = (op ? "@" : "") + state_.user.nickname;
    emit state_.windowOpened(WindowKind::Channel, caption, false);
    emit state_.windowBarChanged();
    return ch;
}

// The caption is taken by value: callers may pass the caption owned by the conversation that
// RemoveChannel destroys, and the copy stays valid after that call.
void ClientCore::CloseChannelWindow(std::string caption) {
    if (!state_.FindChannel(caption)) return;
    // The channel list counts one member fewer, the client itself.
    state_.channelList.AdjustMembers(caption, -1);
    emit state_.channelListChanged();
    // LEAVE is sent only while connected and not after a kick. kickedFlag is cleared by every
    // close, so it covers one close only.
    if (state_.connectionStatus == kStatusUp && !state_.kickedFlag)
        SendCommand(protocol::BuildLeave(caption));
    state_.kickedFlag = false;
    state_.RemoveChannel(caption);
    emit state_.windowClosed(WindowKind::Channel, caption);
    emit state_.windowBarChanged();
    UserSaySomething();
    Protocol(FillTemplate(texts_.Message(msg::kLeftChannel), caption), true, kIconOwn);
    PlaySound(SoundEvent::Leave);
}

PrivateConversation* ClientCore::OpenPrivateWindow(const std::string& nick, int avatar, Opener opener, bool behind) {
    // An open window is returned as it is; the avatar and opener are ignored.
    if (PrivateConversation* existing = state_.FindPrivate(nick)) return existing;
    if (opener == Opener::Server && state_.UnaskedWindows() >= kMaxUnaskedWindows) return nullptr;
    PrivateConversation* pc = state_.AddPrivate(nick, avatar, 1);
    if (!pc) return nullptr;
    pc->unasked = opener == Opener::Server;
    // Notes saved when an earlier window with this nick was closed are restored. If the file is
    // missing, the notes stay empty.
    if (auto notes = ReadWholeFile(folders_.temp / PathFromText(NotesFileName(nick)))) pc->notes = *notes;
    // Each newly opened private window asks the server for the peer's details.
    SendCommand(protocol::BuildWhois(nick));
    emit state_.windowOpened(WindowKind::Private, nick, behind);
    emit state_.windowBarChanged();
    return pc;
}

// The nick is taken by value for the same reason as in CloseChannelWindow.
void ClientCore::ClosePrivateWindow(std::string nick) {
    PrivateConversation* pc = state_.FindPrivate(nick);
    if (!pc) return;
    // Notes are written before the conversation is removed, since removing it drops `notes`.
    WriteFileAtomically(folders_.temp / PathFromText(NotesFileName(nick)), pc->notes);
    pc->exchange().Break();  // open files are closed; nothing is sent
    state_.RemovePrivate(nick);
    emit state_.windowClosed(WindowKind::Private, nick);
    emit state_.windowBarChanged();
}

void ClientCore::CloseAllConversations() {
    // Each close removes the last entry, so both loops end. The caption is copied first because
    // the close destroys the conversation that owns it.
    while (!state_.privates().empty())
        ClosePrivateWindow(std::string(state_.privates().back()->caption()));
    while (!state_.channels().empty())
        CloseChannelWindow(std::string(state_.channels().back()->caption()));
}

std::vector<std::string> ClientCore::HoldBackLossy(const std::string& target, std::string_view text) {
    // A nonzero count from HoldBack means the text is held back. One gives the single-item text;
    // for example, 3 fills the many-items text with "3". The hint line always follows.
    const std::size_t lost = lossySend_.HoldBack(target, text, TextWire());
    if (lost == 0) return {};
    const std::string first = lost == 1 ? texts_.Own(client_text::kCannotSendOne)
                                        : FillTemplate(texts_.Own(client_text::kCannotSendMany), std::to_string(lost));
    return {first, texts_.Own(client_text::kSendAnywayHint)};
}

bool ClientCore::SendChannelText(const std::string& caption, std::string_view text) {
    // Called before the checks, so even a refused send counts as the user saying something.
    UserSaySomething();
    ChannelConversation* ch = state_.FindChannel(caption);
    if (!ch || text.empty()) return false;
    // Typing in a window clears its unasked mark, even when the send then fails.
    ch->unasked = false;
    if (state_.phase != Phase::LoggedIn) {
        AppendChannelNotice(*ch, texts_.Own(client_text::kNotSentOffline), kRed);
        return false;
    }
    if (const std::vector<std::string> why = HoldBackLossy(caption, text); !why.empty()) {
        for (const std::string& line : why) AppendChannelNotice(*ch, line, kRed);
        return false;
    }
    // The message goes to the channel's name(), not its caption. No local line is drawn here, and
    // bad words are filtered only when RenderChannelLine draws the line.
    SendCommand(protocol::BuildMsg(ch->name(), text));
    PlaySound(SoundEvent::ChatRet);
    return true;
}

bool ClientCore::SendPrivateText(const std::string& nick, std::string_view input) {
    UserSaySomething();
    PrivateConversation* pc = state_.FindPrivate(nick);
    if (!pc || input.empty()) return false;
    pc->unasked = false;
    if (state_.phase != Phase::LoggedIn) {
        AppendPrivateNotice(*pc, texts_.Own(client_text::kNotSentOffline), kRed);
        return false;
    }
    if (const std::vector<std::string> why = HoldBackLossy(nick, input); !why.empty()) {
        for (const std::string& line : why) AppendPrivateNotice(*pc, line, kRed);
        return false;
    }
    std::string text(input);
    // The filter runs before the line is drawn and sent, so the peer receives the filtered text
    // too.
    if (state_.user.badwordsfilter > 0) {
        auto filtered = state_.user.badWords.Filter(text, state_.user.badwordsfilter,
                                                    state_.user.badwordsreplaceto);
        if (filtered.replaced) PlaySound(SoundEvent::BadWord);
        text = std::move(filtered.text);
    }
    // false marks the line as outgoing, so it is drawn in blue.
    RenderPrivateLine(*pc, state_.user.nickname, text, false);
    SendCommand(protocol::BuildPrivat(
        {std::string(PlainNick(nick)), static_cast<std::uint8_t>(state_.user.avatar), text}));
    PlaySound(SoundEvent::ChatRet);
    return true;
}

void ClientCore::AnswerFileOffer(const std::string& nick, int avatar, bool accept) {
    if (!accept) {
        SendCommand(protocol::BuildSrNo(nick));
        return;
    }
    SendCommand(protocol::BuildSrOk(nick));
    // The window is pressed only when it was opened here. An existing window, or a refused open
    // (null), leaves the buttons alone.
    if (!state_.FindPrivate(nick) && OpenPrivateWindow(nick, avatar)) PressWindowButton(nick);
}

bool ClientCore::BreakExchange(const std::string& nick, bool tellPeer) {
    PrivateConversation* pc = state_.FindPrivate(nick);
    // Returns false when there is no window or no exchange running.
    if (!pc || pc->exchange().idle()) return false;
    // SRBREAK goes out before the local break, while the exchange still exists.
    if (tellPeer) SendCommand(protocol::BuildSrBreak(nick));
    pc->exchange().Break();
    AppendPrivateNotice(*pc, texts_.Exchange(exchange_text::kBroken), kRed);
    emit state_.windowChanged(WindowKind::Private, nick, Change::FileExchange);
    return true;
}

void ClientCore::NotifyActivity(const std::string& caption) {
    const userdata& u = state_.user;
    const bool busy = u.presence == kBusy;
    // When busy, a conversation gets no unread mark, popup or sound unless its listen switch is
    // on.
    if (PrivateConversation* pc = state_.FindPrivate(caption); pc && !(busy && !u.listenPrivates)) {
        // The popup is asked for only when no lock password is set. The sound plays only while the
        // main window is inactive.
        if (u.popupOnPrivateChat && u.lockPassword.empty()) emit state_.restoreRequested();
        pc->unread = true;
        if (!mainActive_) PlaySound(SoundEvent::Private);
    }
    if (ChannelConversation* ch = state_.FindChannel(caption); ch && !(busy && !u.listenChannels)) {
        if (u.popupOnChatPhrase && u.lockPassword.empty()) emit state_.restoreRequested();
        ch->unread = true;
        if (!mainActive_) PlaySound(SoundEvent::Chat);
    }
    // Emitted for every caption, even one that matches no window or is silenced while busy.
    emit state_.activityNotified(caption);
}

void ClientCore::ShowWindow(const std::string& caption) {
    // Showing a window clears both its unread and its unasked marks.
    if (ChannelConversation* ch = state_.FindChannel(caption)) ch->unread = ch->unasked = false;
    if (PrivateConversation* pc = state_.FindPrivate(caption)) pc->unread = pc->unasked = false;
    emit state_.showWindowRequested(caption);
}

void ClientCore::PressWindowButton(const std::string& caption) {
    emit state_.windowButtonPressed(caption);
}

void ClientCore::UpdateMemberCounts() {
    // Only rows of channels with an open window are updated; their member count is the window's
    // user list size.
    for (const auto& ch : state_.channels())
        if (ChannelListRow* row = state_.channelList.Find(ch->caption())) {
            row->members = static_cast<int>(ch->items().size());
            row->topic = ch->topic();
        }
    emit state_.channelListChanged();
}

}  // namespace quorix::client
