/*
 * Builds the e-mail that carries one SMS. The phone number is put into the gate address, and CR
 * and LF are stripped from every header value typed by a user. MailHeaders then renders the From,
 * Sender, To and Date lines from the SmsMail that BuildSmsMail filled. Display names that are not
 * plain words become base64 encoded words, so their bytes reach a header only in encoded form. The
 * body is copied as given.
 */
#include "server/admin/sms/sms_mail.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace quorix::server {

namespace {

// Standard base64 with "=" padding. Each whole 3-byte group gives four digits. A tail of one byte
// gives two digits and "==", and a tail of two bytes gives three digits and "=". Example: "Ab" is
// 0x41 0x62, so v = 0x416200, which splits into 16, 22, 8, giving "QWI=".
std::string Base64(std::string_view bytes) {
    static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                     static_cast<unsigned char>(bytes[i + 2]);
        out += kDigits[v >> 18];
        out += kDigits[(v >> 12) & 63];
        out += kDigits[(v >> 6) & 63];
        out += kDigits[v & 63];
    }
    if (i < bytes.size()) {
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += kDigits[v >> 18];
        out += kDigits[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? kDigits[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// Only names made entirely of these characters go into a header unencoded.
bool IsPlainWordChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' || c == '.' ||
           c == '-' || c == '_';
}

}  // namespace

// Only the first "?" is replaced and any later ones stay. Example: gate "a?b" with phone "123"
// gives "a123b"; gate "xyz" gives "123xyz".
std::string DestinationAddress(std::string_view gate, std::string_view phone) {
    std::size_t mark = gate.find('?');
    if (mark == std::string_view::npos) return std::string(phone) + std::string(gate);
    return std::string(gate.substr(0, mark)) + std::string(phone) + std::string(gate.substr(mark + 1));
}

std::string WithoutLineBreaks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != '\r' && c != '\n') out += c;
    return out;
}

SmsMail BuildSmsMail(std::string_view serverEmail, std::string_view nick, std::string_view realName,
                     std::string_view userEmail, std::string_view recipientName,
                     std::string_view destination, std::string_view text) {
    SmsMail mail;
    mail.envelopeSender = WithoutLineBreaks(serverEmail);
    mail.senderName = "Quorix Server";
    mail.senderAddress = mail.envelopeSender;
    // An empty real name falls back to the nick.
    mail.fromName = WithoutLineBreaks(realName.empty() ? nick : realName);
    mail.fromAddress = WithoutLineBreaks(userEmail);
    mail.recipientName = WithoutLineBreaks(recipientName);
    mail.recipientAddress = WithoutLineBreaks(destination);
    // The body keeps its line breaks; only the header values are stripped.
    mail.body = std::string(text);
    return mail;
}

std::string HeaderDisplayName(std::string_view name) {
    bool plain = true;
    // An empty name counts as plain, since the loop never runs.
    for (char c : name) plain = plain && IsPlainWordChar(c);
    if (plain) return std::string(name);
    // The bytes are encoded as they stand and only labelled windows-1251; no conversion is made.
    return "=?windows-1251?B?" + Base64(name) + "?=";
}

std::string Mailbox(std::string_view name, std::string_view address) {
    if (name.empty()) return "<" + std::string(address) + ">";
    return HeaderDisplayName(name) + " <" + std::string(address) + ">";
}

std::vector<std::string> MailHeaders(const SmsMail& mail, long long unixTime) {
    char date[64] = {};
    std::time_t t = static_cast<std::time_t>(unixTime);
    std::tm local{};
    ::localtime_r(&t, &local);
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // tm_gmtoff is in seconds east of UTC. As minutes, 10800 s gives 180, printed as "+0300", and
    // -19800 s gives -330, printed as "-0530".
    long offset = local.tm_gmtoff / 60;
    std::snprintf(date, sizeof date, "%s, %02d %s %04d %02d:%02d:%02d %c%02ld%02ld", kDays[local.tm_wday],
                  local.tm_mday, kMonths[local.tm_mon], local.tm_year + 1900, local.tm_hour, local.tm_min,
                  local.tm_sec, offset < 0 ? '-' : '+', std::labs(offset) / 60, std::labs(offset) % 60);
    return {
        "From: " + Mailbox(mail.fromName, mail.fromAddress),
        "Sender: " + Mailbox(mail.senderName, mail.senderAddress),
        "To: " + Mailbox(mail.recipientName, mail.recipientAddress),
        std::string("Date: ") + date,
    };
}

}  // namespace quorix::server
