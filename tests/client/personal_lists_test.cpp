// The SMS side of the personal lists (providers, phone book, templates),
// the favourites editor's rules, the SMS window's counter, transliteration
// and request, short messages, and the picture file's layout.

#include <gtest/gtest.h>

#include "client_fixture.h"
#include "client/settings/favorites.h"
#include "client/settings/mobile_lists.h"
#include "client/tools/short_messages.h"
#include "client/tools/sms_pictures.h"
#include "client/tools/sms_text.h"
#include "protocol/requests.h"

namespace quorix::client {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// The first '|' splits the code from the name, so any later bars stay in the name. The code is cut
// to 8 characters, so "123456789" keeps "12345678". A line with no bar becomes a name with an
// empty code.
TEST(MobileLists, ProviderLines) {
    struct Case {
        const char* line;
        MobileProvider want;
    };
    const Case cases[] = {
        {"MTS|Some provider|extra", {"MTS", "Some provider|extra"}},
        {"3|Net", {"3", "Net"}},
        {"123456789|Long code", {"12345678", "Long code"}},
        {"|No code", {"", "No code"}},
        {"NoBar", {"", "NoBar"}},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseProviderLine(c.line), c.want) << c.line;
    // A name longer than kProviderNameLength is cut to exactly that length.
    EXPECT_EQ(ParseProviderLine("1|" + std::string(300, 'n')).name.size(), kProviderNameLength);
}

// Three fields split on the first two bars: name, code, number. With one bar the line is name and
// number with an empty code, and with none the whole line is the number. Fields are cut to 128, 8
// and 16 characters, as the last case shows.
TEST(MobileLists, PhoneBookLines) {
    struct Case {
        std::string line;
        PhoneEntry want;
    };
    const Case cases[] = {
        {"Ann|3|555", {"Ann", "3", "555"}},
        {"no separators at all", {"", "", "no separators at"}},  // the number, cut to 16
        {"5551234", {"", "", "5551234"}},
        {"Ann|555", {"Ann", "", "555"}},
        {"Ann|3|555|9", {"Ann", "3", "555|9"}},
        {"||", {"", "", ""}},
        {std::string(1000, 'a') + "|123456789|" + std::string(100, '9'),
         {std::string(128, 'a'), "12345678", std::string(16, '9')}},
    };
    for (const Case& c : cases) EXPECT_EQ(ParsePhoneLine(c.line), c.want) << c.line;
}

TEST(MobileLists, FilesLoadWithinLimitsAndSaveAtomically) {
    TempDir dir;
    const auto providers = dir.path() / kProvidersFile;
    const auto book = dir.path() / kPhoneBookFile;
    const auto templates = dir.path() / kTemplatesFile;
    EXPECT_TRUE(LoadProviders(providers).empty());  // missing files: empty lists
    EXPECT_TRUE(LoadPhoneBook(book).empty());
    EXPECT_TRUE(LoadTemplates(templates).empty());

    // Both CRLF and LF end a line. A blank line in the middle is kept as an empty template, but
    // the final line ending adds no entry.
    WriteFile(templates, "Call me\r\n\r\nLate\n");
    EXPECT_EQ(LoadTemplates(templates), (std::vector<std::string>{"Call me", "", "Late"}));
    std::string many;
    // 700 valid entries are written, and loading stops at kMaxPhones.
    for (int i = 0; i < 700; ++i) many += "N" + std::to_string(i) + "|1|" + std::to_string(i) + "\r\n";
    WriteFile(book, many + "\r\n");
    EXPECT_EQ(static_cast<int>(LoadPhoneBook(book).size()), kMaxPhones);
    WriteFile(providers, "1|One\r\n\r\n1|One\r\n");
    EXPECT_EQ(LoadProviders(providers).size(), 2u);  // duplicates kept, blank lines are no entries

    // On save, a '|' inside a field becomes '/', and CR and LF are dropped, so "B|ob\r\n" is
    // written as "B/ob". Every entry ends with CRLF.
    ASSERT_TRUE(SavePhoneBook(book, {{"Ann", "3", "555"}, {"B|ob\r\n", "1", "7"}}));
    EXPECT_EQ(ReadFile(book), "Ann|3|555\r\nB/ob|1|7\r\n");
    // The round trip keeps the bar inside the name, because parsing splits only on the first bar.
    ASSERT_TRUE(SaveProviders(providers, {{"MTS", "Some provider|extra"}}));
    EXPECT_EQ(LoadProviders(providers), (std::vector<MobileProvider>{{"MTS", "Some provider|extra"}}));
    ASSERT_TRUE(SaveTemplates(templates, {"a", "", "b"}));
    EXPECT_EQ(ReadFile(templates), "a\r\n\r\nb\r\n");
}

// Lookups take the first match, so code "3" gives "Net" and not "Dup". A missing key gives an
// empty string.
TEST(MobileLists, LookupsAndAddPhone) {
    const std::vector<MobileProvider> providers{{"3", "Net"}, {"5", "Cell"}, {"3", "Dup"}};
    EXPECT_EQ(ProviderName(providers, "3"), "Net");
    EXPECT_EQ(ProviderName(providers, "9"), "");
    EXPECT_EQ(ProviderCode(providers, "Cell"), "5");
    EXPECT_EQ(ProviderCode(providers, "none"), "");
    // ProviderIndex counts from 1 and keeps 0 for no match: "5" sits at vector index 1, so it
    // returns 2.
    EXPECT_EQ(ProviderIndex(providers, "5"), 2);
    EXPECT_EQ(ProviderIndex(providers, "x"), 0);
    std::vector<PhoneEntry> book;
    EXPECT_TRUE(AddPhone(book, "Ann", "3", "555"));
    EXPECT_FALSE(AddPhone(book, "Ann", "3", "555"));  // identical in all three: skipped
    // An entry that differs from an existing one in the code alone is still added.
    EXPECT_TRUE(AddPhone(book, "Ann", "5", "555"));
    EXPECT_EQ(book.size(), 2u);
    // KeepProviders keeps at most kMaxProviders of 150 entries and cuts each code to 8 characters,
    // as parsing does.
    std::vector<MobileProvider> many(150, {"123456789", std::string(200, 'p')});
    const auto kept = KeepProviders(many);
    EXPECT_EQ(static_cast<int>(kept.size()), kMaxProviders);
    EXPECT_EQ(kept[0].code, "12345678");
}

// Update takes a 1-based position: 2 names the second entry, "club", whose replacement ends up at
// entries()[1], and 4 is past the three entries, so it fails. A new name that belongs to a
// different entry is refused, but keeping the entry's own name is allowed.
TEST(FavoritesEditor, UpdateRefusesAnotherFavoritesName) {
    Favorites f;
    f.Add({"chat", "", ""});
    f.Add({"club", "", "k"});
    f.Add({"news", "", ""});
    EXPECT_FALSE(f.Update(2, {"chat", "", ""}));
    EXPECT_TRUE(f.Update(2, {"club", "new topic", ""}));  // its own name
    EXPECT_TRUE(f.Update(2, {"cafe", "", ""}));
    EXPECT_FALSE(f.Update(4, {"x", "", ""}));
    EXPECT_EQ(f.entries()[1], (FavoriteChannel{"cafe", "", ""}));
    f.Remove("chat");  // removing the first moves the others up
    EXPECT_EQ(f.entries()[0].name, "cafe");
    EXPECT_EQ(f.entries()[1].name, "news");
}

TEST(SmsWindow, LimitCounterAndKeys) {
    struct Case {
        const char* email;
        std::size_t length;
        int counter;
        bool keyTaken;
    };
    const Case cases[] = {
        {"abc@d.e", 0, 132, true},  // 7 characters: 132 left
        {"abc@d.e", 132, 0, false},  // the 133rd is refused
        {"abc@d.e", 131, 1, true},
        {"", 138, 1, true},
        {"", 139, 0, false},
    };
    for (const Case& c : cases) {
        const int limit = SmsLimit(c.email);
        EXPECT_EQ(SmsCounter(limit, c.length), c.counter) << c.email << " " << c.length;
        EXPECT_EQ(SmsKeyAccepted(c.length, limit, false), c.keyTaken) << c.email << " " << c.length;
        EXPECT_TRUE(SmsKeyAccepted(c.length, limit, true));  // Backspace always
    }
    // A 200-character address gives a limit of 0 rather than a negative one.
    EXPECT_EQ(SmsLimit(std::string(200, 'e')), 0);
    EXPECT_EQ(CutSms(std::string(200, 'x'), 132).size(), 132u);
    // Sending needs non-empty text and the second argument true.
    EXPECT_FALSE(SmsSendEnabled("", true));
    EXPECT_FALSE(SmsSendEnabled("hi", false));
    EXPECT_TRUE(SmsSendEnabled("hi", true));
}

// One Cyrillic byte can become several Latin letters, so the output may be longer than the input.
// Bytes outside the Cyrillic range, such as ASCII letters, digits, spaces and punctuation, pass
// through unchanged.
TEST(SmsWindow, Transliteration) {
    struct Case {
        const char* cyrillic;  // Windows-1251
        const char* latin;
    };
    const Case cases[] = {
        {"\xD9\xF3\xEA\xE0", "SCHuka"},           // Shchuka
        {"\xCF\xF0\xE8\xE2\xE5\xF2!", "Privet!"},  // Privet!
        {"\xFA\xFC\xDA\xDC", "\"'\"'"},
        {"\xB8\xA8\xBF\xAF\xBA\xAA\xB3\xB2", "eEyiYIyeYEiI"},
        {"\xFF\xE7\xFB\xEA 2006", "yazyk 2006"},
        {"plain text", "plain text"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Transliterate(c.cyrillic), c.latin) << c.latin;
}

// The display text is "name (provider name) number". The request starts with byte 0x1F, followed
// by code, number, name and text, separated by 0x08.
TEST(SmsWindow, EntryTextAndRequest) {
    const std::vector<MobileProvider> providers{{"3", "Net"}};
    const PhoneEntry ann{"Ann", "3", "555"};
    EXPECT_EQ(PhoneEntryText(ann, providers), "Ann (Net) 555");
    EXPECT_EQ(BuildSmsMessage(ann, "Hi"), std::string(1, '\x1F') + "3\x08" "555\x08" "Ann\x08" "Hi");
    const std::vector<PhoneEntry> book{{"Bob", "3", "1"}, ann};
    // The search matches the whole display text and returns a 0-based index, or -1 when nothing
    // matches, including for empty text.
    EXPECT_EQ(FindPhoneEntry(book, "Ann (Net) 555"), 1);
    EXPECT_EQ(FindPhoneEntry(book, "nobody"), -1);
    EXPECT_EQ(FindPhoneEntry(book, ""), -1);
    // The history holds four lines: the bracketed stamp with the entry text, a blank line, the
    // message, and 80 dashes.
    EXPECT_EQ(SmsHistoryLines("14.01.2006 10:20:30", "Ann (Net) 555", "Hi"),
              (std::vector<std::string>{"[14.01.2006 10:20:30] Ann (Net) 555", "", "Hi", std::string(80, '-')}));
}

// Each checked name carries a '#' or '&' prefix, which is dropped before an exact match against
// each user's channels. That is why "#sales" does not pick "salesmen". The result runs parallel to
// users, and a user with no channels, or an empty checked list, is never picked.
TEST(ShortMessages, ChannelChecksPickTheirMembers) {
    std::vector<protocol::FingerEntry> users(4);
    users[0].nickname = "ann";
    users[0].channels = {"sales", "lobby"};
    users[1].nickname = "bob";
    users[1].channels = {"lobby"};
    users[2].nickname = "cid";
    users[2].channels = {"salesmen"};
    users[3].nickname = "dan";
    struct Case {
        std::vector<std::string> checked;
        std::vector<bool> want;
    };
    const Case cases[] = {
        {{"#sales"}, {true, false, false, false}},
        {{"#lobby"}, {true, true, false, false}},
        {{"#sales", "&salesmen"}, {true, false, true, false}},
        {{}, {false, false, false, false}},
    };
    for (const Case& c : cases) EXPECT_EQ(UsersInChannels(users, c.checked), c.want);
}

TEST(ShortMessages, RequestLogAndIncomingLine) {
    const std::string request = BuildShortMessage(4, "Hi", {"bob", "cid"});
    // The first byte of the request is skipped before parsing, and the rest yields the smile
    // number, text and recipients unchanged.
    const auto parsed = protocol::ParseBroadcast(request.substr(1));
    EXPECT_EQ(parsed.smile, 4);
    EXPECT_EQ(parsed.text, "Hi");
    EXPECT_EQ(parsed.recipients, (std::vector<std::string>{"bob", "cid"}));
    EXPECT_EQ(ShortMessageOutLog("d t", "ann", "Hi"),
              (std::vector<std::string>{"[d t] ann> ", "", "Hi", std::string(80, '-')}));
    protocol::InBroadcast m;
    m.sender = "ann";
    m.text = "Hi";
    EXPECT_EQ(IncomingShortMessageLine("d t", m), "[d t] ann> Hi");
    // Sending needs non-empty text and a non-zero second argument.
    EXPECT_FALSE(ShortMessageSendEnabled("Hi", 0));
    EXPECT_FALSE(ShortMessageSendEnabled("", 2));
    EXPECT_TRUE(ShortMessageSendEnabled("Hi", 1));
}

// Messages that come while one is shown wait and are shown in turn, the
// oldest dropped beyond the limit.
TEST(ShortMessages, InboxShowsEachInTurn) {
    auto message = [](const std::string& text) {
        ReceivedShortMessage r;
        r.message.text = text;
        r.stamp = "t";
        return r;
    };
    ShortMessageInbox inbox;
    // Arrive returns true only when the message can be shown at once. Later arrivals wait and
    // return false.
    EXPECT_TRUE(inbox.Arrive(message("one")));
    EXPECT_FALSE(inbox.Arrive(message("two")));
    EXPECT_FALSE(inbox.Arrive(message("three")));
    EXPECT_EQ(inbox.waiting(), 2u);
    // Next hands out waiting messages oldest first and returns no value once the queue is empty.
    // After that nothing counts as shown, so the next arrival is shown at once.
    EXPECT_EQ(inbox.Next()->message.text, "two");
    EXPECT_EQ(inbox.Next()->message.text, "three");
    EXPECT_FALSE(inbox.Next().has_value());
    EXPECT_TRUE(inbox.Arrive(message("four"))) << "nothing shown: at once";

    // With "four" shown, all of these arrivals wait. The five oldest, "0" to "4", are dropped, so
    // "5" comes next.
    for (std::size_t i = 0; i < kMaxWaitingShortMessages + 5; ++i) inbox.Arrive(message(std::to_string(i)));
    EXPECT_EQ(inbox.waiting(), kMaxWaitingShortMessages);
    EXPECT_EQ(inbox.Next()->message.text, "5");
}

TEST(PictureFile, LayoutOfLengthsThenImages) {
    // Picture i has i+1 bytes, so the data totals 1+2+…+93 = 93*94/2 bytes after the header.
    std::vector<std::string> images(kSmsPictureCount);
    for (int i = 0; i < kSmsPictureCount; ++i) images[i] = std::string(static_cast<std::size_t>(i + 1), static_cast<char>('a' + i % 26));
    const std::string file = MakePictureFile(images);
    ASSERT_EQ(file.size(), kPictureHeaderBytes + 93 * 94 / 2);
    // The header holds one 4-byte little-endian length per picture, 93*4 = 372 bytes, and the
    // first length is 1.
    EXPECT_EQ(file.substr(0, 4), std::string("\x01\x00\x00\x00", 4));
    EXPECT_EQ(file.substr(372, 1), "a");   // picture 1 at byte 372
    EXPECT_EQ(file.substr(373, 2), "bb");  // picture 2 at 372 + the first length
    EXPECT_EQ(ReadPictureFile(file), images);

    // Short files and lengths past the end: the pictures they cannot hold are empty.
    struct Case {
        std::string bytes;
        int present;  // pictures read, from the first
    };
    // Byte 12 is the low byte and byte 15 the high byte of picture 4's length, giving 0x7F0000FF.
    std::string huge = file;
    huge[4 * 3] = '\xFF';  // picture 4 claims far more bytes than there are
    huge[4 * 3 + 3] = '\x7F';
    // A header cut short yields no pictures, and a full header with no data after it does too.
    // Three data bytes cover pictures 1 (1 byte) and 2 (2 bytes). A header of all 0xFF claims
    // lengths no file here holds.
    const Case cases[] = {
        {"", 0},
        {file.substr(0, 371), 0},
        {file.substr(0, 372), 0},
        {file.substr(0, 372 + 3), 2},
        {huge, 3},
        {std::string(372, '\xFF'), 0},
    };
    for (const Case& c : cases) {
        const auto got = ReadPictureFile(c.bytes);
        // The result always has kSmsPictureCount entries, even for empty input.
        ASSERT_EQ(static_cast<int>(got.size()), kSmsPictureCount);
        int present = 0;
        while (present < kSmsPictureCount && !got[present].empty()) ++present;
        EXPECT_EQ(present, c.present) << c.bytes.size();
    }
    EXPECT_EQ(SmsPictureName(4), "Мобильный телефон");
    EXPECT_EQ(SmsPictureName(93), "Эй!");
    // Names are numbered from 1 to 93, so 0 and 94 give an empty string.
    EXPECT_EQ(SmsPictureName(0), "");
    EXPECT_EQ(SmsPictureName(94), "");
}

}  // namespace
}  // namespace quorix::client
