#pragma once
// The e-mail that carries one SMS to an operator's e-mail-to-SMS gate.
// Values typed by users (names, phone number, addresses) cannot add header
// lines: CR and LF are removed from them, and display names that are not
// plain words travel as encoded words.

#include <string>
#include <string_view>
#include <vector>

namespace quorix::server {

struct SmsMail {
    std::string envelopeSender;  // MAIL FROM: the server's e-mail address
    std::string senderName;      // "Quorix Server"
    std::string senderAddress;   // the server's e-mail address
    std::string fromName;        // the user's real name, or the nick
    std::string fromAddress;     // the user's e-mail address
    std::string recipientName;
    std::string recipientAddress;
    std::string body;            // Windows-1251, lines split at CR LF
};

// The phone number takes the place of the first "?" of the gate; a gate
// without "?" gets the number in front.
std::string DestinationAddress(std::string_view gate, std::string_view phone);

// `text` without CR and LF.
std::string WithoutLineBreaks(std::string_view text);

// The mail for a user's SMS; header values are already free of line breaks.
SmsMail BuildSmsMail(std::string_view serverEmail, std::string_view nick, std::string_view realName,
                     std::string_view userEmail, std::string_view recipientName,
                     std::string_view destination, std::string_view text);

// A display name for a header: a plain word as it stands, anything else as
// an RFC 2047 encoded word in windows-1251 (base64).
std::string HeaderDisplayName(std::string_view name);
// "Name <address>", or "<address>" for an empty name.
std::string Mailbox(std::string_view name, std::string_view address);
// The header lines: From, Sender, To, Date (no subject).
std::vector<std::string> MailHeaders(const SmsMail& mail, long long unixTime);

}  // namespace quorix::server
