#pragma once

#include <QDnsServiceRecord>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QTimer>

// Answers of the network check's DNS look-ups, shared by every check of one owner so that a rerun
// shortly after another asks DNS nothing. Every tick of its clearing timer empties it, whatever
// the records' time-to-live. Lives on one thread; no lock.
class PortCheckerDnsCache : public QObject {
    Q_OBJECT

public:
    explicit PortCheckerDnsCache(QObject* parent = nullptr);

    // A copy of the stored list; empty when the key is absent. Keys compare as exact strings.
    QList<QDnsServiceRecord> srvRecords(const QString& srvName) const;
    QList<QHostAddress> hostAddresses(const QString& hostName) const;
    // Replaces the entry under the key; an empty list is not stored.
    void storeSrvRecords(const QString& srvName, const QList<QDnsServiceRecord>& records);
    void storeHostAddresses(const QString& hostName, const QList<QHostAddress>& addresses);

    void clear();

private:
    QHash<QString, QList<QDnsServiceRecord>> _srvRecords;
    QHash<QString, QList<QHostAddress>> _hostAddresses;
    QTimer _clearTimer;
};
