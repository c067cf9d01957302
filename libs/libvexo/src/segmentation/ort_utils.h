#pragma once

// The one place that talks to ONNX Runtime: the version check of the loaded library, the function
// table, the execution providers it offers and the inference sessions of the segmentation models.

#include <memory>

#include <QString>
#include <QStringList>
#include <QVersionNumber>

#include "segmentation/ort_api.h"

// The file name the runtime library is loaded under.
extern const char* const ortFileName;

// Same major version and a minor version at least the expected one (a missing minor counts as 0).
bool isOrtVersionCompatible(const QVersionNumber& actual, const QVersionNumber& expected);

// The version in a library file name "libonnxruntime.so.X.Y.Z"; empty without three numbers.
QVersionNumber ortVersionFromFileName(const QString& fileName);

// The version of the loaded library `moduleName`, read from its real file name with symlinks
// resolved; empty when it is not loaded (silently) or its name carries no version (warning).
QVersionNumber getModuleFileVersion(const QString& moduleName);

class OrtUtils {
public:
    enum class ExecutionProvider { DML = 0, XNNPACK = 1, CPU = 2 };

    static OrtUtils& instance();

    // False when the version check failed: no runtime function is called then.
    bool isEnabled() const { return _enabled; }

    const QStringList& availableProviders();
    // How often the runtime was asked for its providers (once at most).
    int providerQueries() const { return _providerQueries; }

    std::unique_ptr<Ort::Session> createOrtSession(const QString& modelFilePath, bool preferHWExecution);
    bool addPreferredExecutionProvider(Ort::SessionOptions& options, bool preferHWExecution);
    bool addExecutionProvider(Ort::SessionOptions& options, ExecutionProvider provider);
    bool addDmlExecutionProvider(Ort::SessionOptions& options);
    bool addXnnpackExecutionProvider(Ort::SessionOptions& options);
    bool addCpuExecutionProvider(Ort::SessionOptions& options);

    static QString executionProviderName(ExecutionProvider provider);

private:
    OrtUtils();

    bool _enabled = false;
    int _providerQueries = 0;
    QStringList _availableProviders;
};
