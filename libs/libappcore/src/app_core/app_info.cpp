/*
 * Answers QML about the build by forwarding to buildinfo and BuildEnv; just the product name is
 * fixed here.
 */
#include "app_core/app_info.h"

#include "core/buildinfo.h"

QString AppInfo::productDisplayName()
{
    return QStringLiteral("korvanta");
}

QString AppInfo::companyName()
{
    return buildinfo::companyName();
}

QString AppInfo::version()
{
    // Version 1.2.3 with build number 42 reads "1.2.3 (42)"; with a special channel "beta" it
    // reads "1.2.3 (beta)", without the number.
    const QString special = buildinfo::specialDeployChannel();
    const QString suffix = special.isEmpty() ? QString::number(buildinfo::buildNumber()) : special;
    return QStringLiteral("%1 (%2)").arg(buildinfo::version(), suffix);
}

int AppInfo::buildNumber()
{
    return buildinfo::buildNumber();
}

QString AppInfo::environment()
{
    return buildinfo::environment();
}

QString AppInfo::gitDescribe()
{
    return buildinfo::gitDescribe();
}

QString AppInfo::branchName()
{
    return buildinfo::branchName();
}

BuildEnv::Type AppInfo::buildEnv()
{
    return BuildEnv::buildEnv();
}
