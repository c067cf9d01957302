/*
 * Hands out three platform records, each built on the first call of its accessor and then shared
 * by reference for the rest of the process.
 */
#include "service/platform_api.h"

#include "core/deployment.h"

const PlatformApi& PlatformApi::production()
{
    // The host is read once, on the first call; a host that changes later does not reach this
    // record.
    static const PlatformApi api(deployment::platformApiHost(), Production);
    return api;
}

const PlatformApi& PlatformApi::staging()
{
    static const PlatformApi api(QStringLiteral("staging.api.korvanta.example"), Staging);
    return api;
}

const PlatformApi& PlatformApi::dev()
{
    static const PlatformApi api(QStringLiteral("dev.api.korvanta.example"), Dev);
    return api;
}

const QStringList& PlatformApi::names()
{
    static const QStringList list { QStringLiteral("production"), QStringLiteral("staging"), QStringLiteral("dev") };
    return list;
}

const PlatformApi& PlatformApi::select(const QString& name)
{
    Q_UNUSED(name);
    return production();
}
