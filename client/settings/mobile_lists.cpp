/*
 * Reads and writes three line-based lists whose fields are separated by '|'. LoadLines and
 * SaveLines do the file work, and each list supplies a parse or format function. On saving, every
 * field but the last goes through ListValue, which turns '|' into '/'. The last field keeps its
 * '|' through OneLine, because the parsers split only at the first one or two separators. The
 * lookups and AddPhone work on the loaded vectors.
 */
#include "client/settings/mobile_lists.h"

#include <algorithm>

#include "common/atomic_file.h"
#include "common/text_lines.h"

namespace quorix::client {

namespace {

constexpr char kSeparator = '|';


// substr clamps, so text shorter than the limit comes back whole.
std::string Cut(std::string_view text, std::size_t limit) { return std::string(text.substr(0, limit)); }

// The last field of a line may hold the separator; only line breaks go.
std::string OneLine(std::string_view text, std::size_t limit) {
    std::string value;
    for (char c : text)
        if (c != '\r' && c != '\n') value += c;
    // The limit applies after line breaks are removed.
    if (value.size() > limit) value.resize(limit);
    return value;
}

template <typename T, typename Parse>
std::vector<T> LoadLines(const std::filesystem::path& file, int limit, bool keepBlank, Parse parse) {
    std::vector<T> list;
    const auto text = ReadWholeFile(file);
    // A missing or unreadable file gives an empty list.
    if (!text) return list;
    for (std::string_view line : text::SplitLines(*text)) {
        // The limit counts stored entries, so skipped blank lines do not use it up.
        if (static_cast<int>(list.size()) >= limit) break;
        if (line.empty() && !keepBlank) continue;
        list.push_back(parse(line));
    }
    return list;
}

template <typename T, typename Format>
bool SaveLines(const std::filesystem::path& file, const std::vector<T>& list, Format format) {
    std::string text;
    // Every line, the last included, ends with "\r\n".
    for (const T& item : list) text += format(item) + "\r\n";
    return WriteFileAtomically(file, text);
}

}  // namespace

std::string ListValue(std::string_view text, std::size_t limit) {
    std::string value;
    for (char c : text) {
        if (c == '\r' || c == '\n') continue;
        // Without this, a '|' inside an earlier field would shift every later field when the line
        // is read back.
        value += c == kSeparator ? '/' : c;
    }
    if (value.size() > limit) value.resize(limit);
    return value;
}

MobileProvider ParseProviderLine(std::string_view line) {
    const std::size_t bar = line.find(kSeparator);
    // Without a separator the whole line is the name.
    if (bar == std::string_view::npos) return {"", Cut(line, kProviderNameLength)};
    // Only the first '|' splits: "abc|North|West" gives code "abc" and name "North|West".
    return {Cut(line.substr(0, bar), kProviderCodeLength), Cut(line.substr(bar + 1), kProviderNameLength)};
}

// One field is the number, two are name and number, three are name, provider code and number:
// "Ann|42|555" gives provider "42".
PhoneEntry ParsePhoneLine(std::string_view line) {
    PhoneEntry e;
    const std::size_t first = line.find(kSeparator);
    // Without a separator the whole line is the number.
    if (first == std::string_view::npos) {
        e.number = Cut(line, kPhoneNumberLength);
        return e;
    }
    e.name = Cut(line.substr(0, first), kPhoneNameLength);
    const std::string_view rest = line.substr(first + 1);
    const std::size_t second = rest.find(kSeparator);
    if (second == std::string_view::npos) {
        e.number = Cut(rest, kPhoneNumberLength);
        return e;
    }
    e.provider = Cut(rest.substr(0, second), kProviderCodeLength);
    // Everything after the second '|', further bars included, is the number.
    e.number = Cut(rest.substr(second + 1), kPhoneNumberLength);
    return e;
}

std::vector<MobileProvider> LoadProviders(const std::filesystem::path& file) {
    return LoadLines<MobileProvider>(file, kMaxProviders, false, ParseProviderLine);
}

std::vector<PhoneEntry> LoadPhoneBook(const std::filesystem::path& file) {
    return LoadLines<PhoneEntry>(file, kMaxPhones, false, ParsePhoneLine);
}

std::vector<std::string> LoadTemplates(const std::filesystem::path& file) {
    // Blank lines are kept, so they are templates and count toward the 100.
    return LoadLines<std::string>(file, kMaxTemplates, true,
                                  [](std::string_view line) { return Cut(line, kTemplateLength); });
}

bool SaveProviders(const std::filesystem::path& file, const std::vector<MobileProvider>& providers) {
    return SaveLines(file, providers, [](const MobileProvider& p) {
        // Gives "code|name", the layout ParseProviderLine reads back.
        return ListValue(p.code, kProviderCodeLength) + kSeparator + OneLine(p.name, kProviderNameLength);
    });
}

bool SavePhoneBook(const std::filesystem::path& file, const std::vector<PhoneEntry>& book) {
    return SaveLines(file, book, [](const PhoneEntry& e) {
        // Gives "name|code|number", matching ParsePhoneLine's three-field case.
        return ListValue(e.name, kPhoneNameLength) + kSeparator + ListValue(e.provider, kProviderCodeLength) +
               kSeparator + OneLine(e.number, kPhoneNumberLength);
    });
}

bool SaveTemplates(const std::filesystem::path& file, const std::vector<std::string>& templates) {
    return SaveLines(file, templates, [](const std::string& t) { return OneLine(t, kTemplateLength); });
}

std::string ProviderName(const std::vector<MobileProvider>& providers, std::string_view code) {
    for (const MobileProvider& p : providers)
        if (p.code == code) return p.name;
    return {};
}

std::string ProviderCode(const std::vector<MobileProvider>& providers, std::string_view name) {
    for (const MobileProvider& p : providers)
        if (p.name == name) return p.code;
    return {};
}

int ProviderIndex(const std::vector<MobileProvider>& providers, std::string_view code) {
    for (std::size_t i = 0; i < providers.size(); ++i)
        if (providers[i].code == code) return static_cast<int>(i) + 1;
    return 0;
}

bool AddPhone(std::vector<PhoneEntry>& book, std::string_view name, std::string_view provider,
              std::string_view number) {
    // Cleaning before comparing makes the duplicate test see the stored form: the name "A|B"
    // matches an entry stored as "A/B".
    PhoneEntry e{ListValue(name, kPhoneNameLength), ListValue(provider, kProviderCodeLength),
                 ListValue(number, kPhoneNumberLength)};
    // When the book is full or the entry is a duplicate, the book is left unchanged.
    if (static_cast<int>(book.size()) >= kMaxPhones || std::find(book.begin(), book.end(), e) != book.end())
        return false;
    book.push_back(std::move(e));
    return true;
}

std::vector<MobileProvider> KeepProviders(std::vector<MobileProvider> providers) {
    // The count is cut before cleaning, so only kept entries are processed.
    if (static_cast<int>(providers.size()) > kMaxProviders) providers.resize(kMaxProviders);
    for (MobileProvider& p : providers) {
        p.code = ListValue(p.code, kProviderCodeLength);
        p.name = OneLine(p.name, kProviderNameLength);
    }
    return providers;
}

}  // namespace quorix::client
