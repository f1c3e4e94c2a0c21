#pragma once
// Hands one mail to an SMTP server (no authentication) as a MIME message:
// one text/plain part in windows-1251, quoted-printable. Blocks for the
// whole exchange, so it runs off the event-loop thread.

#include "server/admin/sms/sms_mail.h"

#include <atomic>
#include <string>

namespace quorix::server {

struct SmtpServer {
    std::string host;
    int port = 25;
};

// Empty when the server took the mail; otherwise the error, with the SMTP
// server's reply when there was one. Setting `abort` ends the exchange early
// (the program is closing).
std::string SendSmtpMail(const SmtpServer& server, const SmsMail& mail,
                         const std::atomic<bool>* abort = nullptr);

// Once per program, on the main thread, before any sending thread starts.
void InitSmtpLibrary();

}  // namespace quorix::server
