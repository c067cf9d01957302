#pragma once

// The platform API record: the host of the platform's services and which kind of platform it is.
// The production record's host is the deployment's platform host; staging and development are
// placeholders. The run always uses the production record.

#include <QString>
#include <QStringList>

class PlatformApi {
public:
    enum Kind { Production = 0, Staging = 1, Dev = 2 };

    PlatformApi(QString host, int kind)
        : _host(std::move(host))
        , _kind(kind)
    {
    }

    QString host() const { return _host; }
    int kind() const { return _kind; }
    bool isProduction() const { return _kind == Production; }
    bool isDev() const { return _kind == Dev; }

    static const PlatformApi& production();
    static const PlatformApi& staging();
    static const PlatformApi& dev();
    // "production", "staging", "dev": the option's help lists them.
    static const QStringList& names();
    // The record for the option's text: the production record, whatever the text is.
    static const PlatformApi& select(const QString& name);

private:
    QString _host;
    int _kind;
};
