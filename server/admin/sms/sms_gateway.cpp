/*
 * Sends SMS mails for one engine. Submit counts the mail as pending and queues it under the mutex,
 * starting the single worker thread the first time. Run takes one job at a time, sends it with
 * SendSmtpMail, and posts Finished back to the gateway's thread, where the pending count drops and
 * the result is logged. The destructor clears the queue, sets the stop flags, wakes the worker and
 * joins it.
 */
#include "server/admin/sms/sms_gateway.h"

#include "server/core/messaging/top_talker.h"
#include "server/core/server_engine.h"

namespace quorix::server {

namespace {
const char* const kObjectName = "quorix-sms-gateway";
}  // namespace

// Finding the child by object name makes repeated calls return the same gateway. The first call
// creates it with the engine as parent.
SmsGateway& SmsGateway::Of(ServerEngine& server) {
    for (QObject* child : server.children())
        if (child->objectName() == QLatin1String(kObjectName))
            if (auto* gateway = dynamic_cast<SmsGateway*>(child)) return *gateway;
    return *new SmsGateway(server);
}

SmsGateway::SmsGateway(ServerEngine& server) : QObject(&server), server_(server) {
    setObjectName(kObjectName);
    InitSmtpLibrary();
}

SmsGateway::~SmsGateway() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // Jobs still queued are discarded unsent.
        queue_.clear();
    }
    // The worker checks stopping_ only between mails. abort_ is the flag handed to the
    // SendSmtpMail call that is running.
    abort_ = true;
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

std::filesystem::path SmsGateway::ProvidersFile() const { return server_.DataFile("mobile_providers.dat"); }

void SmsGateway::LoadAtStart() { providers_.LoadMobileProviders(ProvidersFile()); }

bool SmsGateway::Submit(SmsJob job) {
    // pending_ counts mails that are queued, being sent, or sent but not yet finished, so the
    // limit covers all three.
    if (pending_ >= kMaxPending) {
        LogNotSent(job, "too many SMS are waiting for the mail server");
        return false;
    }
    ++pending_;
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(job));
        // The thread is started while the lock is held, so Run cannot look at the queue until this
        // push is complete.
        if (!worker_.joinable()) worker_ = std::thread([this] { Run(); });
    }
    wake_.notify_one();
    return true;
}

void SmsGateway::Run() {
    for (;;) {
        SmsJob job;
        {
            std::unique_lock lock(mutex_);
            // The predicate guards against spurious wakeups. Because stopping_ is tested first, no
            // remaining job is sent once stopping begins.
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        // The mail is sent outside the lock, so Submit never waits for the SMTP server.
        std::string error = SendSmtpMail(job.smtp, job.mail, &abort_);
        // Queued to the gateway's thread; dropped if the gateway is gone.
        QMetaObject::invokeMethod(
            this, [this, job = std::move(job), error = std::move(error)] { Finished(job, error); },
            Qt::QueuedConnection);
    }
}

void SmsGateway::LogNotSent(const SmsJob& job, const std::string& error) {
    server_.protocol("SMS of user \"" + job.nick + "\" to mobile phone (" + job.providerName + ") #" + job.phone +
                     " not sent: " + error);
}

void SmsGateway::Finished(const SmsJob& job, const std::string& error) {
    // The count drops for both failed and sent mails.
    --pending_;
    if (!error.empty()) {
        LogNotSent(job, error);
        return;
    }
    tuser* u = server_.state().FindUserByConnection(job.connection);
    // A connection id may have passed to another user by now, so the nick must match too.
    if (u && u->nickname != job.nick) u = nullptr;  // the sender has gone meanwhile
    if (u) ++u->sessionSms;
    server_.protocol("User \"" + job.nick + "\" send SMS to mobile phone (" + job.providerName + ") #" + job.phone +
                     ". Recipient name - \"" + job.recipientName + "\"");
    server_.log().SmsLog(job.nick, job.providerName, job.recipientName, job.text);
    if (u) FindGovorun(server_, *u);
}

}  // namespace quorix::server
