/*
 * Holds the widget-free rules of the small dialogs. The key filters test single Windows-1251
 * bytes, and the Keep* functions apply the same filter to pasted text. Enable checks decide the
 * confirm buttons, and result builders give what the create-channel and kick dialogs return.
 * ConvertKeyboardLayout swaps text between two parallel strings of the same length, taken position
 * by position.
 */
#include "client/tools/dialog_rules.h"

#include "common/text.h"

namespace quorix::client {

namespace {

bool Between(unsigned char c, int low, int high) { return c >= low && c <= high; }

bool IsLatinLetter(unsigned char c) { return Between(c, 65, 90) || Between(c, 97, 122); }

// Key string and letter string of the layout conversion, as 1251 bytes.
const std::string& KeyString() {
    // The character at each position stands beside the letter at the same position in
    // LetterString.
    static const std::string keys = std::string("qwertyuiopasdfghjklzxcvbnmQWERTYUIOPASDFGHJKLZXCVBNM`~[{]};:'") + '"';
    return keys;
}
const std::string& LetterString() {
    // The letter string is converted once to 1251, so that each letter is one byte like the keys.
    static const std::string letters = text::Utf8ToCp1251(
        "йцукенгшщзфывапролдячсмитьЙЦУКЕНГШЩЗФЫВАПРОЛДЯЧСМИТЬёЁхХъЪжЖэЭбБюЮ");
    return letters;
}

bool IsRussianLetter(unsigned char c) {
    // А..я and Є Ї І і є ї
    return c >= 0xC0 || c == 0xAA || c == 0xAF || c == 0xB2 || c == 0xB3 || c == 0xBA || c == 0xBF;
}

template <typename Allowed>
std::string Keep(std::string_view text, Allowed allowed) {
    std::string kept;
    for (char c : text)
        if (allowed(static_cast<unsigned char>(c)) && c != '\b') kept.push_back(c);
    return kept;
}

}  // namespace

bool NickKeyAllowed(unsigned char c) {
    return c == 8 || c == 32 || c == 45 || Between(c, 48, 57) || Between(c, 65, 90) || c == 95 ||
           Between(c, 97, 122) || c == 170 || c == 175 || c == 178 || c == 179 || c == 186 ||
           c == 191 || c >= 192;
}

bool ChannelNameKeyAllowed(unsigned char c) {
    return c == 8 || c == 32 || c == 33 || Between(c, 35, 37) || Between(c, 40, 42) ||
           Between(c, 44, 59) || c == 61 || c == 63 || Between(c, 65, 90) || c == 92 || c == 94 ||
           c == 95 || Between(c, 97, 122) || c == 175 || c == 178 || c == 179 || c == 191 || c >= 192;
}

std::string KeepNickKeys(std::string_view text) { return Keep(text, NickKeyAllowed); }
std::string KeepChannelNameKeys(std::string_view text) { return Keep(text, ChannelNameKeyAllowed); }

bool InputOkEnabled(std::string_view typed) {
    // Only spaces and tabs are trimmed, so "  \t " leaves the button disabled.
    std::size_t a = 0, b = typed.size();
    while (a < b && (typed[a] == ' ' || typed[a] == '\t')) ++a;
    while (b > a && (typed[b - 1] == ' ' || typed[b - 1] == '\t')) --b;
    return a < b;
}

bool FindUserEnabled(std::string_view nick, std::string_view name, std::string_view email,
                     std::string_view www) {
    // No trimming here: a single blank in any box enables the button.
    return !(nick.empty() && name.empty() && email.empty() && www.empty());
}

std::string CreateChannelCommand(std::string_view name, std::string_view key, std::string_view topic) {
    std::string line = "/join " + std::string(name);
    // Example: name "#x", key "k", empty topic gives "/join #x $key=k".
    if (!key.empty()) line += " $key=" + std::string(key);
    if (!topic.empty()) line += " $topic=" + std::string(topic);
    return line;
}

std::string KickReasonResult(std::string_view typed) { return typed.empty() ? "-" : std::string(typed); }

std::string ConvertKeyboardLayout(std::string_view input) {
    // The direction depends on which script has more letters. Other bytes are counted in neither.
    std::size_t latin = 0, russian = 0;
    for (char ch : input) {
        const auto c = static_cast<unsigned char>(ch);
        if (IsLatinLetter(c)) ++latin;
        else if (IsRussianLetter(c)) ++russian;
    }
    const std::string& keys = KeyString();
    const std::string& letters = LetterString();
    // Letters past the key string's length (б Б ю Ю) have no key to go back to.
    const std::string_view from = russian < latin ? std::string_view(keys) : std::string_view(letters).substr(0, keys.size());
    const std::string_view to = russian < latin ? std::string_view(letters) : std::string_view(keys);
    std::string out(input);
    for (char& ch : out)
        if (const auto at = from.find(ch); at != std::string_view::npos) ch = to[at];
    return out;
}

}  // namespace quorix::client
