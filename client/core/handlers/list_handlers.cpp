// Channel lists (full and short), user search results and mobile providers.

#include "client/core/client_core.h"
#include "client/core/handlers/register_handlers.h"
#include "protocol/server_messages.h"

namespace quorix::client {

namespace {

using protocol::ServerCode;

// The full table is always stored. Only a request for the server window rebuilds channelList from
// it, with "&" for keyed channels and "#" for the rest. channelTableReceived is sent for every
// purpose, carrying that purpose.
void OnChanList(ClientCore& core, std::string_view payload) {
    ClientState& s = core.state();
    s.channelTable = protocol::ParseChanList(payload);
    const ListPurpose purpose = core.user().purpose;
    if (purpose == ListPurpose::ServerWindow) {
        s.channelList.Clear();
        for (const protocol::ChanListEntry& e : s.channelTable)
            s.channelList.Add({(e.keyed ? "&" : "#") + e.name, e.memberCount, e.topic});
        emit s.channelListChanged();
        core.Protocol(core.texts().Message(msg::kChannelsUpdated), true, kIconInfo);
    }
    emit s.channelTableReceived(purpose);
}

// The short list goes to the server window as one entry, with rows such as "#main - 12" joined by
// "\r\n". A second line, with no icon, gives the number of channels.
void OnShortList(ClientCore& core, std::string_view payload) {
    const std::vector<protocol::ShortListEntry> list = protocol::ParseShortList(payload);
    std::string text = core.texts().Message(msg::kChannelsList);
    for (const protocol::ShortListEntry& e : list)
        text += "\r\n" + std::string(e.keyed ? "&" : "#") + e.name + " - " + std::to_string(e.memberCount);
    core.Protocol(text, true, kIconInfo);
    core.Protocol(FillTemplate(core.texts().Message(msg::kChannelsSummary), std::to_string(list.size())),
                  false, kNoIcon);
}

// Our own nickname is removed from the results before they replace fingerTable. The signal carries
// the purpose the search was made for.
void OnFingerList(ClientCore& core, std::string_view payload) {
    std::vector<protocol::FingerEntry> found = protocol::ParseFingerList(payload);
    std::erase_if(found, [&](const protocol::FingerEntry& e) { return e.nickname == core.user().nickname; });
    core.state().fingerTable = std::move(found);
    emit core.state().fingerListReceived(core.user().purpose);
}

// The provider list is passed through KeepProviders before it replaces the user's stored list.
void OnMobProvList(ClientCore& core, std::string_view payload) {
    core.user().mobileProviders = KeepProviders(protocol::ParseMobProvList(payload));
    emit core.state().mobileProvidersReceived();
}

}  // namespace

void RegisterListHandlers(HandlerTable& table) {
    Register(table, ServerCode::CHANLIST, OnChanList);
    Register(table, ServerCode::SHORTLIST, OnShortList);
    Register(table, ServerCode::FINGERLIST, OnFingerList);
    Register(table, ServerCode::MOBPROVLIST, OnMobProvList);
}

}  // namespace quorix::client
