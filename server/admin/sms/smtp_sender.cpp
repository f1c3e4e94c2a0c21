/*
 * Sends an SmsMail over SMTP with libcurl, using a new easy handle for each call. SendSmtpMail
 * takes the envelope from envelopeSender and recipientAddress, the header lines from MailHeaders
 * stamped with the current time, and a single MIME text part from the body. It runs the whole
 * exchange and turns a failure into a text. An optional atomic flag, polled through libcurl's
 * progress callback, ends the exchange early.
 */
#include "server/admin/sms/smtp_sender.h"

#include <curl/curl.h>

#include <ctime>
#include <memory>
#include <mutex>

namespace quorix::server {

namespace {

// One deleter for the three kinds of libcurl object held in unique_ptr.
struct CurlDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
    void operator()(curl_mime* m) const { curl_mime_free(m); }
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

// Time limits of one exchange: an unreachable server must not hold the
// sending thread for long.
constexpr long kConnectSeconds = 15;
constexpr long kTotalSeconds = 60;

// Progress callback: a nonzero return makes libcurl abort the transfer.
int AbortRequested(void* abort, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<std::atomic<bool>*>(abort)->load() ? 1 : 0;
}

}  // namespace

void InitSmtpLibrary() {
    static std::once_flag once;
    // curl_global_init is not thread-safe, so it runs once; calling this again later does nothing.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string SendSmtpMail(const SmtpServer& server, const SmsMail& mail, const std::atomic<bool>* abort) {
    InitSmtpLibrary();
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) return "cannot start the mail library";
    CURL* c = curl.get();

    char error[CURL_ERROR_SIZE] = {};
    const std::string url = "smtp://" + server.host + ":" + std::to_string(server.port);
    const std::string from = "<" + mail.envelopeSender + ">";
    const std::string to = "<" + mail.recipientAddress + ">";

    // libcurl refers to the recipient list, the header list and the MIME object without copying
    // them, so they must live until curl_easy_perform returns.
    std::unique_ptr<curl_slist, CurlDeleter> recipients(curl_slist_append(nullptr, to.c_str()));
    curl_slist* headerList = nullptr;
    for (const std::string& header : MailHeaders(mail, static_cast<long long>(std::time(nullptr))))
        headerList = curl_slist_append(headerList, header.c_str());
    std::unique_ptr<curl_slist, CurlDeleter> headers(headerList);

    std::unique_ptr<curl_mime, CurlDeleter> mime(curl_mime_init(c));
    curl_mimepart* part = curl_mime_addpart(mime.get());
    curl_mime_data(part, mail.body.data(), mail.body.size());
    curl_mime_type(part, "text/plain; charset=windows-1251");
    curl_mime_encoder(part, "quoted-printable");

    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.c_str());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipients.get());
    // For an SMTP upload, libcurl takes the mail's header lines from this option.
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
    // No signals are used, so the timeouts cannot depend on SIGALRM on a sending thread.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, kConnectSeconds);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, kTotalSeconds);
    if (abort) {
        curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(c, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(abort));
        curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &AbortRequested);
    }

    CURLcode result = curl_easy_perform(c);
    if (result == CURLE_OK) return std::string();
    // The error buffer holds the detailed message when libcurl filled it; otherwise the generic
    // text of the code is used. The reply code is added only when the text does not already quote
    // it, e.g. "... (SMTP reply 550)".
    std::string text = error[0] ? error : curl_easy_strerror(result);
    long reply = 0;
    if (curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &reply) == CURLE_OK && reply != 0 &&
        text.find(std::to_string(reply)) == std::string::npos)
        text += " (SMTP reply " + std::to_string(reply) + ")";
    return text;
}

}  // namespace quorix::server
