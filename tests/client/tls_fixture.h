#pragma once
// Encrypted peers for the client tests: a certificate made by the openssl
// program (with its fingerprint as openssl prints it), and the Python chat
// peer of tls_peer.py listening on a loopback address, plain or encrypted.
// Header only, and on nothing but Qt: the window tests use it too (with
// their own application object made first).

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace quorix::client::tlstest {

// Runs the event loop until `done` holds or `timeoutMs` passes.
inline bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 20000) {
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

inline bool HasIPv6Loopback() {
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHostIPv6, 0);
}

inline bool TlsToolsAvailable() {
    return !QStandardPaths::findExecutable("openssl").isEmpty() && !QStandardPaths::findExecutable("python3").isEmpty();
}

// A self-signed ECDSA certificate for `name` in a folder of its own.
class TestCertificate {
public:
    explicit TestCertificate(const std::string& name = "localhost") {
        QProcess openssl;
        openssl.start("openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                                  "-subj", QString::fromStdString("/CN=" + name), "-days", "2", "-keyout",
                                  QString::fromStdString(key().string()), "-out", QString::fromStdString(cert().string())});
        openssl.waitForFinished(30000);
        QProcess print;
        print.start("openssl", {"x509", "-noout", "-fingerprint", "-sha256", "-in", QString::fromStdString(cert().string())});
        print.waitForFinished(30000);
        const std::string out = print.readAllStandardOutput().trimmed().toStdString();
        fingerprint_ = out.substr(out.find('=') + 1);  // "sha256 Fingerprint=AB:CD:..."
    }
    std::filesystem::path cert() const { return std::filesystem::path(dir_.path().toStdString()) / "cert.pem"; }
    std::filesystem::path key() const { return std::filesystem::path(dir_.path().toStdString()) / "key.pem"; }
    const std::string& fingerprint() const { return fingerprint_; }

private:
    QTemporaryDir dir_;
    std::string fingerprint_;
};

// tls_peer.py on `host` (127.0.0.1 or ::1); encrypted when given a certificate.
class TlsPeer {
public:
    TlsPeer(const std::string& host, const TestCertificate* certificate, const std::string& replyHex = {}) {
        QStringList args{QString::fromUtf8(QUORIX_SOURCE_DIR "/tests/client/tls_peer.py"), "--host", QString::fromStdString(host)};
        if (certificate)
            args << "--cert" << QString::fromStdString(certificate->cert().string()) << "--key"
                 << QString::fromStdString(certificate->key().string());
        if (!replyHex.empty()) args << "--reply" << QString::fromStdString(replyHex);
        process_.start("python3", args);
        WaitUntil([this] {
            Read();
            return port_ > 0 || process_.state() == QProcess::NotRunning;
        });
    }
    ~TlsPeer() {
        process_.closeWriteChannel();  // the peer ends when its input closes
        if (!process_.waitForFinished(10000)) process_.kill();
        process_.waitForFinished(5000);
    }
    int port() const { return port_; }
    // Lines after "PORT": "FRAME <hex>" or "FAILED <reason>", one per connection.
    const std::vector<std::string>& lines() {
        Read();
        return lines_;
    }
    bool WaitLines(std::size_t count, int timeoutMs = 20000) {
        return WaitUntil([&] { return lines().size() >= count; }, timeoutMs);
    }

private:
    void Read() {
        while (process_.canReadLine()) {
            const std::string line = process_.readLine().trimmed().toStdString();
            if (line.starts_with("PORT ")) port_ = std::stoi(line.substr(5));
            else lines_.push_back(line);
        }
    }
    QProcess process_;
    int port_ = 0;
    std::vector<std::string> lines_;
};

// client.ini naming one server at `address` whose encrypted port is
// `securePort` (0: a plain entry), and the given nickname.
inline std::string SecureClientIni(const std::string& address, int securePort, const std::string& nick) {
    return "[servers]\r\ncount=1\r\n1=" + address + " Test server\r\n" +
           (securePort > 0 ? "Secure1=" + std::to_string(securePort) + "\r\n" : std::string()) +
           "[network]\r\nHost=1\r\nPort=1\r\n[user]\r\nNickname=" + nick +
           "\r\n[options]\r\nHideAfterSuccess=0\r\nReConnect=0\r\n";
}

}  // namespace quorix::client::tlstest
