#pragma once

// The build environment: which release channel this build belongs to, derived from the source
// branch it was built from. QML compares with the keys (BuildEnv.Production, BuildEnv.Dev, ...).

#include <QObject>
#include <QString>

namespace BuildEnv {
Q_NAMESPACE

enum Type {
    StagingStable = 0,
    StagingBeta = 1,
    StagingInternal = 2,
    ProductionInsider = 3,
    Production = 4,
    Dev = 5,
};
Q_ENUM_NS(Type)

// The key name of `type` ("Production", "StagingBeta", ...), or "invalid" for a value without key.
QString typeToString(Type type);

// The environment of a build made from `branchName`: exact, case-sensitive match of the staging
// and insider branches; every other name (a release tag, for example) is Production.
Type fromBranchName(const QString& branchName);

// The environment of this build, computed once from the build's branch name.
Type buildEnv();

} // namespace BuildEnv
