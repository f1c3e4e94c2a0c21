#include "client/settings/language_table.h"

#include "common/ini_file.h"
#include "common/text.h"
#include "protocol/notices.h"

namespace quorix::client {

namespace {

struct Default {
    const char* section;
    const char* key;
    const char* text;
};

const Default kDefaults[] = {
    {"messages", "1", "Looking up for server %1, port %2..."},
    {"messages", "2", "Connected!"},
    {"messages", "3", "Connecting..."},
    {"messages", "4", "Disconnected."},
    {"messages", "5", "<command>"},
    {"messages", "6", "Update channels information..."},
    {"messages", "7", "Avatar changed"},
    {"messages", "8", "Reason: %1"},
    {"messages", "9", "No reason"},
    {"messages", "10", "Joined to %1"},
    {"messages", "11", "Joining to channel %1..."},
    {"messages", "12", "Get channel %1 operator status"},
    {"messages", "13", "Lost channel %1 operator status"},
    {"messages", "14", "Kicked from %1 channel by \"%2\""},
    {"messages", "15", "Nickname changed to \"%1\""},
    {"messages", "16", "WHOIS info"},
    {"messages", "17", "Nickname - \"%1\""},
    {"messages", "18", "IP address - %1"},
    {"messages", "19", "remote host - \"%1\""},
    {"messages", "20", "Channels -"},
    {"messages", "21", "Real name - \"%1\""},
    {"messages", "22", "e-mail - %1"},
    {"messages", "23", "Web-site - %1"},
    {"messages", "24", "Connected to server - %1"},
    {"messages", "25", "Not worked - %1"},
    {"messages", "26", "User \"%1\" leave from channel"},
    {"messages", "27", "User \"%1\" joined to channel"},
    {"messages", "28", "\"%1\" changed channel topic to \"%2\""},
    {"messages", "29", "User \"%1\" renamed to \"%2\""},
    {"messages", "30", "User \"%1\" changed avatar"},
    {"messages", "31", "\"%1\" give channel operator status to user \"%2\""},
    {"messages", "32", "\"%1\" take channel operator status from user \"%2\""},
    {"messages", "33", "\"%1\" kicked from channel by \"%2\". Reason - %3"},
    {"messages", "34", "Application started."},
    {"messages", "35", "Application closed."},
    {"messages", "36", "Leaved from channel %1"},
    {"messages", "37", "Information about %1 channel:"},
    {"messages", "38", "Created: %1"},
    {"messages", "39", "Connected users: %1"},
    {"messages", "40", "Users list:"},
    {"messages", "41", "User \"%1\" changed color"},
    {"messages", "42", "Operator -"},
    {"messages", "43", "Server date & time:"},
    {"messages", "44", "Synchronization with Server date & time completed"},
    {"messages", "45", "User \"%1\" disconnected from Quorix"},
    {"messages", "46", "Channel creator: \"%1\""},
    {"messages", "47", "Channels list updated"},
    {"messages", "48", "Channels list:"},
    {"messages", "49", "Summary - %1 channel(s)"},
    {"messages", "50", "Version %1 from %2"},
    {"messages", "51", "Error!"},
    {"messages", "57", "Warning!"},
    {"messages", "63", "Do you really want to quit from Quorix?"},
    {"messages", "68", "Get OFF command from server"},
    {"consolehelp", "0", "Command parameters:"},
    {"consolehelp", "1", "Quick Help."},
    {"consolehelp", "2", "/help - this information"},
    {"consolehelp", "3", "/cls - clear server log window"},
    {"consolehelp", "4", "/join - join to channel or create it"},
    {"consolehelp", "5", "/nick - change nickname"},
    {"consolehelp", "6", "/ping - ping Quorix Server"},
    {"consolehelp", "7", "/private - open private session"},
    {"consolehelp", "8", "/start - open connection to Quorix Server"},
    {"consolehelp", "9", "/stop - stop connection to Quorix Server"},
    {"consolehelp", "10", "/whois - show information about user"},
    {"consolehelp", "11", "/exit - exit from Quorix Client"},
    {"consolehelp", "12", "/ver - show Quorix Client version"},
    {"consolehelp", "13", "/help <command>%#"},
    {"consolehelp", "14", "/cls%#"},
    {"consolehelp", "15", "/join <channel> <topic> <key>%#"},
    {"consolehelp", "16", "/nick <nickname>%#"},
    {"consolehelp", "17", "/ping%#"},
    {"consolehelp", "18", "/private <user_nickname>%#"},
    {"consolehelp", "19", "/start%#"},
    {"consolehelp", "20", "/stop%#"},
    {"consolehelp", "21", "/whois <user_nickname>%#"},
    {"consolehelp", "22", "/exit%#"},
    {"consolehelp", "23", "/ver%#"},
    {"consolehelp", "24", "/topic - change channel topic"},
    {"consolehelp", "25", "/topic <channel> <topic>%#"},
    {"consolehelp", "26", "/avatar - change user avatar"},
    {"consolehelp", "27", "/avatar <number>%#"},
    {"consolehelp", "28", "/op - give operator status to user"},
    {"consolehelp", "29", "/op <user> <channel>%#"},
    {"consolehelp", "30", "/deop - take operator status"},
    {"consolehelp", "31", "/deop <user> <channel>%#"},
    {"consolehelp", "32", "/info - get information about channel"},
    {"consolehelp", "33", "/info <channel>%#"},
    {"consolehelp", "34", "/color - change user nick color"},
    {"consolehelp", "35", "/color <number>%#"},
    {"consolehelp", "36", "/say - send message to selected channel"},
    {"consolehelp", "37", "/say <channel> <message>%#"},
    {"consolehelp", "38", "/leave - quit fromselected channel"},
    {"consolehelp", "39", "/leave <channel>%#"},
    {"consolehelp", "40", "/getdatetime - get server system date and time"},
    {"consolehelp", "41", "/getdatetime%#"},
    {"consolehelp", "42", "/syncdatetime - syncronize system date and time with server"},
    {"consolehelp", "43", "/syncdatetime%#"},
    {"consolehelp", "44", "/kick - kick user from selected channel"},
    {"consolehelp", "45", "/kick <user> <channel> <reason>%#"},
    {"serverform", "1", "Date"},
    {"serverform", "2", "Time"},
    {"serverform", "3", "Message"},
    {"serverform", "4", "Channel name"},
    {"serverform", "5", "Members"},
    {"serverform", "6", "Topic"},
    {"serverform", "7", "Update channels information from server"},
    {"serverform", "8", "Create new channel"},
    {"serverform", "9", "Get information about channel"},
    {"serverform", "10", "Show commands history"},
    {"serverform", "11", "&Clear text"},
    {"serverform", "12", "&Save text to file..."},
    {"serverform", "13", "C&lear text"},
    {"serverform", "14", "&Copy to Clipboard"},
    {"serverform", "15", "&Paste from Clipboard"},
    {"serverform", "16", "Show connection protocol"},
    {"optionsform", "84", "Warning!"},
    {"optionsform", "85", "Sex"},
    {"optionsform", "86", "Unknown"},
    {"optionsform", "87", "Male"},
    {"optionsform", "88", "Female"},
    {"mainform", "2", "&Quorix"},
    {"mainform", "3", "&Connect!"},
    {"mainform", "7", "&Exit"},
    {"mainform", "16", "&Window"},
    {"mainform", "17", "&Cascade"},
    {"mainform", "19", "Tile &Horizontally"},
    {"mainform", "21", "Tile &Vertically"},
    {"mainform", "60", "Lock Quorix Client"},
};

std::string Slot(std::string_view section, std::string_view key) {
    std::string slot = text::ToLower1251(section);
    slot.push_back('/');
    slot.append(key);
    return slot;
}

const std::string kEmpty;

}  // namespace

LanguageTable::LanguageTable() {
    for (const Default& d : kDefaults) texts_[Slot(d.section, d.key)] = d.text;
    texts_[Slot("errors", "0")] = "Error #";
    for (int n = 1; n <= protocol::kLastNotice; ++n)
        texts_[Slot("errors", std::to_string(n))] = std::string(protocol::NoticeText(n));
}

void LanguageTable::Load(const std::filesystem::path& file) {
    const IniDocument ini = IniDocument::Load(file);
    for (auto& [slot, text] : texts_) {
        const auto slash = slot.find('/');
        const std::string_view section(slot.data(), slash);
        const std::string_view key(slot.data() + slash + 1, slot.size() - slash - 1);
        if (ini.Has(section, key)) text = ini.ReadString(section, key);
    }
}

const std::string& LanguageTable::Text(std::string_view section, std::string_view key) const {
    const auto it = texts_.find(Slot(section, key));
    return it == texts_.end() ? kEmpty : it->second;
}

const std::string& LanguageTable::Message(int key) const {
    return Text("messages", std::to_string(key));
}

const std::string& LanguageTable::Help(int key) const {
    return Text("consolehelp", std::to_string(key));
}

std::string LanguageTable::ErrorText(int number) const {
    return Text("errors", "0") + Text("errors", std::to_string(number));
}

std::string FillTemplate(std::string_view pattern, std::string_view a1, std::string_view a2,
                         std::string_view a3) {
    // Only the first occurrence of each mark in the pattern is replaced; a
    // value that itself holds a mark is not expanded again.
    const std::string_view values[3] = {a1, a2, a3};
    std::size_t at[3];
    for (int i = 0; i < 3; ++i) {
        const char mark[3] = {'%', static_cast<char>('1' + i), 0};
        at[i] = pattern.find(mark);
    }
    std::string out;
    out.reserve(pattern.size() + a1.size() + a2.size() + a3.size());
    for (std::size_t i = 0; i < pattern.size();) {
        int which = -1;
        for (int k = 0; k < 3; ++k)
            if (at[k] == i) which = k;
        if (which >= 0) {
            out.append(values[which]);
            i += 2;
        } else {
            out.push_back(pattern[i++]);
        }
    }
    return out;
}

}  // namespace quorix::client
