/*
 * Holds the rules of the SMS form: the length left for the text after the sender's email, which
 * keys are taken, the counter and the cutting of text. It also transliterates Windows-1251 text to
 * Latin, builds and looks up phone-book entry text, and builds the SMS request and the history
 * lines.
 */
#include "client/tools/sms_text.h"

#include "common/text.h"

#include <array>

#include "protocol/requests.h"

namespace quorix::client {

namespace {

struct Letter {
    unsigned char code;  // Windows-1251
    const char* latin;
};

// Lower case, upper case, and the Ukrainian letters of the code page.
constexpr std::array<Letter, 72> kTranslit{{
    {0xE9, "y"},  {0xF6, "c"},  {0xF3, "u"},  {0xEA, "k"},   {0xE5, "e"},  {0xED, "n"},  {0xE3, "g"},  {0xF8, "sh"},
    {0xF9, "sch"}, {0xE7, "z"}, {0xF5, "h"},  {0xFA, "\""},  {0xF4, "f"},  {0xFB, "y"},  {0xE2, "v"},  {0xE0, "a"},
    {0xEF, "p"},  {0xF0, "r"},  {0xEE, "o"},  {0xEB, "l"},   {0xE4, "d"},  {0xE6, "zh"}, {0xFD, "e"},  {0xFF, "ya"},
    {0xF7, "ch"}, {0xF1, "s"},  {0xEC, "m"},  {0xE8, "i"},   {0xF2, "t"},  {0xFC, "'"},  {0xE1, "b"},  {0xFE, "yu"},
    {0xB3, "i"},  {0xBF, "yi"}, {0xBA, "ye"}, {0xB8, "e"},   {0xC9, "Y"},  {0xD6, "C"},  {0xD3, "U"},  {0xCA, "K"},
    {0xC5, "E"},  {0xCD, "N"},  {0xC3, "G"},  {0xD8, "SH"},  {0xD9, "SCH"}, {0xC7, "Z"}, {0xD5, "H"},  {0xDA, "\""},
    {0xD4, "F"},  {0xDB, "Y"},  {0xC2, "V"},  {0xC0, "A"},   {0xCF, "P"},  {0xD0, "R"},  {0xCE, "O"},  {0xCB, "L"},
    {0xC4, "D"},  {0xC6, "ZH"}, {0xDD, "E"},  {0xDF, "YA"},  {0xD7, "CH"}, {0xD1, "S"},  {0xCC, "M"},  {0xC8, "I"},
    {0xD2, "T"},  {0xDC, "'"},  {0xC1, "B"},  {0xDE, "YU"},  {0xB2, "I"},  {0xAF, "YI"}, {0xAA, "YE"}, {0xA8, "E"},
}};

}  // namespace

int SmsLimit(std::string_view email) {
    const int limit = kSmsCapacity - static_cast<int>(email.size());
    // An email of kSmsCapacity characters or more leaves a limit of 0, never a negative one.
    return limit > 0 ? limit : 0;
}

bool SmsKeyAccepted(std::size_t textLength, int limit, bool backspace) {
    // Backspace is always taken; other keys only while the text is below the limit.
    return backspace || static_cast<int>(textLength) < limit;
}

// The counter is negative when the text is longer than the limit.
int SmsCounter(int limit, std::size_t textLength) { return limit - static_cast<int>(textLength); }

std::string CutSms(std::string_view text, int limit) {
    return std::string(text.substr(0, static_cast<std::size_t>(limit > 0 ? limit : 0)));
}

bool SmsSendEnabled(std::string_view text, bool recipientChosen) { return !text.empty() && recipientChosen; }

std::string Transliterate(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        const char* latin = nullptr;
        // The table is searched linearly for each byte.
        for (const Letter& l : kTranslit)
            if (l.code == u) {
                latin = l.latin;
                break;
            }
        if (latin) out += latin;
        else out += c;
    }
    return out;
}

std::string PhoneEntryText(const PhoneEntry& e, const std::vector<MobileProvider>& providers) {
    return e.name + " (" + ProviderName(providers, e.provider) + ") " + e.number;
}

int FindPhoneEntry(const std::vector<PhoneEntry>& book, std::string_view chosen) {
    if (chosen.empty()) return -1;
    // The first entry whose name occurs anywhere in the chosen text wins, so an earlier name
    // contained in a later entry's text takes the match.
    for (std::size_t i = 0; i < book.size(); ++i)
        if (chosen.find(book[i].name) != std::string_view::npos) return static_cast<int>(i);
    return -1;
}

std::string BuildSmsMessage(const PhoneEntry& e, std::string_view text) {
    // Requests hold what people write in UTF-8.
    return protocol::BuildSms({e.provider, e.number, e.name, text::Cp1251ToUtf8(text)});
}

std::vector<std::string> SmsHistoryLines(std::string_view stamp, std::string_view entryText, std::string_view text) {
    return {"[" + std::string(stamp) + "] " + std::string(entryText), "", std::string(text),
            std::string(kHistoryRuleLength, '-')};
}

}  // namespace quorix::client
