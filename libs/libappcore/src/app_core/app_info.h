#pragma once

// What the build knows about itself, for QML: every property is computed on each read.

#include <QObject>
#include <QString>

#include "core/build_env.h"

class AppInfo : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString productDisplayName READ productDisplayName CONSTANT)
    Q_PROPERTY(QString companyName READ companyName CONSTANT)
    Q_PROPERTY(QString version READ version CONSTANT)
    Q_PROPERTY(int buildNumber READ buildNumber CONSTANT)
    Q_PROPERTY(QString environment READ environment CONSTANT)
    Q_PROPERTY(QString gitDescribe READ gitDescribe CONSTANT)
    Q_PROPERTY(QString branchName READ branchName CONSTANT)
    Q_PROPERTY(bool isProductionBuild READ isProductionBuild CONSTANT)
    Q_PROPERTY(BuildEnv::Type buildEnv READ buildEnv CONSTANT)

public:
    using QObject::QObject;

    static QString productDisplayName();
    static QString companyName();
    // "<version> (<special deploy channel>)", or "<version> (<build number>)" without one.
    static QString version();
    static int buildNumber();
    static QString environment();
    static QString gitDescribe();
    static QString branchName();
    static bool isProductionBuild() { return true; }
    static BuildEnv::Type buildEnv();
};
