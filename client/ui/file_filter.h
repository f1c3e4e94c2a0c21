#pragma once
// Save and open dialogs take their filters from the language table, written
// "Text file (*.txt)|*.txt|Any file (*.*)|*.*"; Qt's dialogs want
// "Text file (*.txt);;Any file (*.*)". One conversion for every window.

#include <QFileInfo>
#include <QString>
#include <QStringList>

namespace quorix::client {

// The captions of a "caption|pattern|caption|pattern" filter, as Qt lists them.
inline QStringList DialogFilters(const QString& pairs) {
    const QStringList parts = pairs.split(QLatin1Char('|'));
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) filters << parts[i];
    return filters;
}

inline QString QtFilter(const QString& pairs) { return DialogFilters(pairs).join(QStringLiteral(";;")); }

// A name typed without a suffix gets `suffix` ("txt"); one typed with its
// own suffix is kept as the user wrote it.
inline QString WithDefaultSuffix(const QString& name, const QString& suffix) {
    return QFileInfo(name).suffix().isEmpty() ? name + QLatin1Char('.') + suffix : name;
}

}  // namespace quorix::client
