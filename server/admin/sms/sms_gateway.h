#pragma once
// The SMS gateway of one engine: the mobile-provider list and the sending
// of SMS e-mails. Mails go out on a worker thread, one after another, so a
// slow or unreachable SMTP server never holds up the chat; what follows a
// sent mail (counting, log lines) runs back on the event-loop thread.

#include "server/admin/sms/mobile_providers.h"
#include "server/admin/sms/smtp_sender.h"
#include "server/core/net/socket_engine.h"

#include <QObject>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

namespace quorix::server {

class ServerEngine;

// One SMS on its way.
struct SmsJob {
    SmtpServer smtp;
    SmsMail mail;
    std::string nick;
    net::ConnectionId connection = net::kNoConnection;
    std::string providerName;
    std::string phone;
    std::string recipientName;
    std::string text;
};

class SmsGateway : public QObject {
public:
    // Mails waiting beyond this are not queued (the request is logged as
    // not sent): a flood of requests must not pile up without end.
    static constexpr int kMaxPending = 100;

    // The engine's gateway, made on first use (a child of the engine).
    static SmsGateway& Of(ServerEngine& server);

    explicit SmsGateway(ServerEngine& server);
    ~SmsGateway() override;  // waits for the mail being sent

    MobileProviderList& providers() { return providers_; }
    // mobile_providers.dat in the data folder.
    std::filesystem::path ProvidersFile() const;
    // Program start: the list from the data folder (missing file: empty).
    void LoadAtStart();

    // Queues the mail; steps after a successful send run on this thread.
    // False (and a log line) when too many mails are waiting.
    bool Submit(SmsJob job);
    // Mails submitted and not yet finished.
    int pending() const { return pending_; }

private:
    void Run();
    void Finished(const SmsJob& job, const std::string& error);
    void LogNotSent(const SmsJob& job, const std::string& error);

    ServerEngine& server_;
    MobileProviderList providers_;
    int pending_ = 0;  // event-loop thread only

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<SmsJob> queue_;
    bool stopping_ = false;
    std::atomic<bool> abort_{false};
    std::thread worker_;  // started with the first mail
};

}  // namespace quorix::server
