#pragma once
// Catches what the windows hand to the system's default handlers (browser,
// mail program, editor), so tests see it and nothing is launched.

#include <QObject>
#include <QStringList>
#include <QUrl>

namespace quorix::testing {

class UrlCatcher : public QObject {
    Q_OBJECT
public:
    UrlCatcher();
    ~UrlCatcher() override;
    QList<QUrl> opened;

public slots:
    void Open(const QUrl& url) { opened.append(url); }
};

}  // namespace quorix::testing
