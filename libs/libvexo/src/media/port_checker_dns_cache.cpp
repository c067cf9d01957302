#include "media/port_checker_dns_cache.h"

#include "media/port_check_settings.h"

PortCheckerDnsCache::PortCheckerDnsCache(QObject* parent)
    : QObject(parent)
    , _clearTimer(this)
{
    connect(&_clearTimer, &QTimer::timeout, this, &PortCheckerDnsCache::clear);
    _clearTimer.start(portCheckSettings().cacheClearIntervalMs);
}

QList<QDnsServiceRecord> PortCheckerDnsCache::srvRecords(const QString& srvName) const
{
    return _srvRecords.value(srvName);
}

QList<QHostAddress> PortCheckerDnsCache::hostAddresses(const QString& hostName) const
{
    return _hostAddresses.value(hostName);
}

void PortCheckerDnsCache::storeSrvRecords(const QString& srvName, const QList<QDnsServiceRecord>& records)
{
    if (!records.isEmpty()) {
        _srvRecords.insert(srvName, records);
    }
}

void PortCheckerDnsCache::storeHostAddresses(const QString& hostName, const QList<QHostAddress>& addresses)
{
    if (!addresses.isEmpty()) {
        _hostAddresses.insert(hostName, addresses);
    }
}

void PortCheckerDnsCache::clear()
{
    _srvRecords.clear();
    _hostAddresses.clear();
}
