/*
 * Looks the build's branch name up in a fixed table, keeps the result for the process, and names
 * channels through Qt's enum metadata.
 */
#include "core/build_env.h"

#include <QHash>
#include <QMetaEnum>

#include "core/buildinfo.h"

namespace BuildEnv {

QString typeToString(Type type)
{
    const char* key = QMetaEnum::fromType<Type>().valueToKey(static_cast<int>(type));
    return key ? QString::fromLatin1(key) : QStringLiteral("invalid");
}

Type fromBranchName(const QString& branchName)
{
    static const QHash<QString, Type> branches {
        { QStringLiteral("staging-beta"), StagingBeta },
        { QStringLiteral("main"), StagingStable },
        { QStringLiteral("staging-internal"), StagingInternal },
        { QStringLiteral("production/insider"), ProductionInsider },
    };
    // No branch name yields Dev; "Main" or an empty name ends up as Production.
    return branches.value(branchName, Production);
}

Type buildEnv()
{
    static const Type type = fromBranchName(buildinfo::branchName());
    return type;
}

} // namespace BuildEnv
