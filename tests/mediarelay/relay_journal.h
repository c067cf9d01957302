#pragma once

// Readers of the relay's journal as tests collect it from journalWritten.

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <vector>

namespace relaytest {

// The entries of one type, in the order written.
inline std::vector<QJsonObject> ofType(const std::vector<QJsonObject>& journal, const char* type)
{
    std::vector<QJsonObject> found;
    for (const QJsonObject& e : journal) {
        if (e.value(QStringLiteral("type")).toString() == QLatin1String(type)) {
            found.push_back(e);
        }
    }
    return found;
}

// The latest access key the relay gave the upstream at `uri`; empty when it has none.
inline QByteArray latestKey(const std::vector<QJsonObject>& journal, const QString& uri)
{
    QByteArray key;
    for (const QJsonObject& e : ofType(journal, "upstream")) {
        if (e.value(QStringLiteral("uri")).toString() == uri) {
            key = QByteArray::fromHex(e.value(QStringLiteral("accessKey")).toString().toLatin1());
        }
    }
    return key;
}

} // namespace relaytest
