/*
 * Decides whether ONNX Runtime may be used and builds inference sessions on it. The first call of
 * OrtUtils::instance checks the version in the loaded library's file name, and only then calls
 * into the library and binds the function table that the Ort wrappers depend on. createOrtSession
 * then reads a model file into memory, configures session options with the first execution
 * provider that can be added, and creates the session in one environment shared by the process.
 * Missing providers and unreadable files are reported by return value and log, while failures
 * caught by ort::check arrive as Ort::Exception.
 */
#include "segmentation/ort_utils.h"

#include <dlfcn.h>
#include <link.h>

#include <mutex>

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "core/flog.h"

// A const at namespace scope would normally be private to this file; the extern declaration in the
// header is what makes it visible elsewhere.
const char* const ortFileName = "libonnxruntime.so.1.16.3";

namespace {

// Only major and minor take part in the comparison, so the 3 has no effect on what is accepted.
const QVersionNumber expectedOrtVersion(1, 16, 3);

QString versionText(const QVersionNumber& version)
{
    QString text;
    // The temporary QDebug ends with this statement, so the text is completely written before it
    // is returned.
    QDebug(&text).nospace() << version;
    return text;
}

// The order of the list is the order of the attempts in addPreferredExecutionProvider.
const QList<OrtUtils::ExecutionProvider>& hardwareExecutionProviders()
{
    static const QList<OrtUtils::ExecutionProvider> providers { OrtUtils::ExecutionProvider::DML };
    return providers;
}

// XNNPACK is tried before the plain CPU provider. The list has a second use: addExecutionProvider
// looks a provider up here to choose memory pattern and execution mode, so a new CPU provider has
// to be added here to get the CPU settings.
const QList<OrtUtils::ExecutionProvider>& cpuExecutionProviders()
{
    static const QList<OrtUtils::ExecutionProvider> providers { OrtUtils::ExecutionProvider::XNNPACK,
        OrtUtils::ExecutionProvider::CPU };
    return providers;
}

// Looks only at the library's file name, so it can run before any runtime function is called.
bool verifyOrtVersionStatic()
{
    const QVersionNumber fileVersion = getModuleFileVersion(QString::fromLatin1(ortFileName));
    if (fileVersion.isNull()) {
        FLOG_CRITICAL << "failed to get ORT file version; ML facilities will be disabled"
                      << flog::field("ortFileName", ortFileName);
        return false;
    }
    return isOrtVersionCompatible(fileVersion, expectedOrtVersion);
}

// Given to the runtime when the shared environment is created. Fatal is logged at error level, and
// a severity outside the known values keeps the info level set at the start.
void ortLogFunction(
    void*, int severity, const char* category, const char*, const char* codeLocation, const char* message)
{
    flog::level level = flog::info_level;
    switch (severity) {
    case ort::Verbose:
        level = flog::debug_level;
        break;
    case ort::Info:
        level = flog::info_level;
        break;
    case ort::Warning:
        level = flog::warning_level;
        break;
    case ort::Error:
    case ort::Fatal:
        level = flog::error_level;
        break;
    default:
        break;
    }
    FLOG_LOG(level) << "[ORT]: " << (message ? message : "") << flog::field("category", category)
                    << flog::field("code", codeLocation);
}

// Needs a bound function table, since creating the environment already goes through a slot. The
// environment is built on the first call, and later sessions share it.
Ort::Env& sharedEnv()
{
    // Released at process exit, after every session (sessions belong to models that the
    // filters own and delete before).
    static Ort::Env env(ort::Warning, "", &ortLogFunction, nullptr);
    // A static initialised by a lambda makes the projection call run once, after env exists. If
    // the check throws, the static stays uninitialised and the next call tries again with the same
    // env.
    static const bool projected = [] {
        ort::check(ort::slot<OrtStatus* (*)(const OrtEnv*, int)>(ort::SetLanguageProjection)(
            env.get(), ort::ProjectionCplusplus));
        return true;
    }();
    (void)projected;
    return env;
}

} // namespace

bool isOrtVersionCompatible(const QVersionNumber& actual, const QVersionNumber& expected)
{
    // An empty version reports 0 for major and minor, so without this test two empty versions
    // would count as compatible.
    if (actual.segmentCount() < 1 || expected.segmentCount() < 1) {
        return false;
    }
    // Against 1.16.3, both 1.16.0 and 1.17.1 pass, while 1.15.9 fails on the minor and 2.0.0 on
    // the major version.
    return actual.majorVersion() == expected.majorVersion()
        && actual.minorVersion() >= expected.minorVersion();
}

QVersionNumber ortVersionFromFileName(const QString& fileName)
{
    // The numbers must directly follow ".so." and end the name: "libonnxruntime.so.1.16.3" gives
    // 1.16.3, while "libonnxruntime.so.1" does not match. The part before ".so." is not examined.
    static const QRegularExpression pattern(QStringLiteral("\\.so\\.(\\d+)\\.(\\d+)\\.(\\d+)$"));
    const QRegularExpressionMatch match = pattern.match(fileName);
    if (!match.hasMatch()) {
        return {};
    }
    return QVersionNumber(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
}

QVersionNumber getModuleFileVersion(const QString& moduleName)
{
    // RTLD_NOLOAD only finds a library that is already in the process and never loads one. A
    // successful call still adds a reference, which the dlclose below gives back.
    void* handle = dlopen(moduleName.toLocal8Bit().constData(), RTLD_LAZY | RTLD_NOLOAD);
    if (!handle) {
        return {};
    }
    link_map* map = nullptr;
    const bool haveMap = dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name && *map->l_name;
    // The path is copied into a QString before dlclose, because the link map belongs to the
    // loader.
    const QString loadedPath = haveMap ? QFile::decodeName(map->l_name) : QString();
    dlclose(handle);
    if (loadedPath.isEmpty()) {
        FLOG_WARNING << "failed to get module file name" << flog::field("moduleName", moduleName)
                     << flog::field("hModule", static_cast<const void*>(handle));
        return {};
    }
    const QFileInfo info(loadedPath);
    // Resolving symlinks matters because a link such as "libonnxruntime.so" carries no version
    // while its target does. canonicalFilePath is empty when the file no longer exists on disk;
    // the path recorded by the loader is used then.
    const QString moduleFileName = info.canonicalFilePath().isEmpty() ? loadedPath : info.canonicalFilePath();
    const QVersionNumber version = ortVersionFromFileName(QFileInfo(moduleFileName).fileName());
    if (version.isNull()) {
        FLOG_WARNING << "invalid VS_FIXEDFILEINFO for module"
                     << flog::field("moduleFileName", moduleFileName);
    }
    return version;
}

OrtUtils& OrtUtils::instance()
{
    static OrtUtils utils;
    return utils;
}

OrtUtils::OrtUtils()
{
    // Comes before any call into the library. On failure no table is bound and _enabled stays
    // false, so createOrtSession returns null and the provider list stays empty.
    if (!verifyOrtVersionStatic()) {
        FLOG_CRITICAL << "static ORT version verification failed; ML facilities will be disabled"
                      << flog::objField(static_cast<const void*>(this));
        return;
    }
    const OrtApiBase* base = OrtGetApiBase();
    // GetApi returns null when the library does not support the requested API version, and
    // _enabled is therefore derived from the bound pointer.
    ort::bindApi(base->GetApi(ort::kApiVersion));
    _enabled = ort::api() != nullptr;
    const QVersionNumber actual = QVersionNumber::fromString(QString::fromLatin1(base->GetVersionString()));
    if (isOrtVersionCompatible(actual, expectedOrtVersion)) {
        FLOG_DEBUG << "ORT initialized" << flog::objField(static_cast<const void*>(this))
                   << flog::field("actualVersion", versionText(actual));
    } else {
        FLOG_CRITICAL << "incompatible ORT version" << flog::objField(static_cast<const void*>(this))
                      << flog::field("actualVersion", versionText(actual))
                      << flog::field("expectedVersion", versionText(expectedOrtVersion));
    }
}

// The list is not changed once call_once has finished, so the returned reference can be read from
// several threads without a lock.
const QStringList& OrtUtils::availableProviders()
{
    // Read from the UI thread and from model construction on camera threads: filled once.
    static std::once_flag filled;
    std::call_once(filled, [this] {
        // Leaving early still completes the call_once, so a disabled runtime keeps an empty list
        // for the whole process.
        if (!_enabled) {
            return;
        }
        ++_providerQueries;
        char** names = nullptr;
        int count = 0;
        ort::check(ort::slot<OrtStatus* (*)(char***, int*)>(ort::GetAvailableProviders)(&names, &count));
        for (int i = 0; i < count; ++i) {
            // Each name is copied, because the array and its strings go back to the runtime right
            // after the loop.
            _availableProviders.append(QString::fromUtf8(names[i]));
        }
        ort::check(ort::slot<OrtStatus* (*)(char**, int)>(ort::ReleaseAvailableProviders)(names, count));
    });
    return _availableProviders;
}

// These are the names the runtime uses in its provider list, which addExecutionProvider compares
// against. The append call takes another spelling: "XNNPACK" there, "XnnpackExecutionProvider"
// here.
QString OrtUtils::executionProviderName(ExecutionProvider provider)
{
    switch (provider) {
    case ExecutionProvider::DML:
        return QStringLiteral("DmlExecutionProvider");
    case ExecutionProvider::XNNPACK:
        return QStringLiteral("XnnpackExecutionProvider");
    case ExecutionProvider::CPU:
        return QStringLiteral("CPUExecutionProvider");
    }
    return {};
}

bool OrtUtils::addExecutionProvider(Ort::SessionOptions& options, ExecutionProvider provider)
{
    const QString name = executionProviderName(provider);
    if (!availableProviders().contains(name)) {
        FLOG_ERROR << "Cannot add execution provider: not available."
                   << flog::objField(static_cast<const void*>(this)) << flog::field("providerName", name)
                   << flog::field("availableProviders", availableProviders());
        return false;
    }
    // Both branches set both options, so a later attempt overwrites what a failed one left behind.
    // If DML fails after switching the memory pattern off and choosing sequential mode, the
    // XNNPACK attempt switches the pattern on and chooses parallel mode. DirectML requires the
    // pattern off and sequential execution.
    if (cpuExecutionProviders().contains(provider)) {
        options.EnableMemPattern().SetExecutionMode(ort::Parallel);
    } else {
        options.DisableMemPattern().SetExecutionMode(ort::Sequential);
    }
    FLOG_DEBUG << "Adding ORT execution provider." << flog::objField(static_cast<const void*>(this))
               << flog::field("providerName", name);
    switch (provider) {
    case ExecutionProvider::DML:
        return addDmlExecutionProvider(options);
    case ExecutionProvider::XNNPACK:
        return addXnnpackExecutionProvider(options);
    case ExecutionProvider::CPU:
        return addCpuExecutionProvider(options);
    }
    return false;
}

bool OrtUtils::addDmlExecutionProvider(Ort::SessionOptions& options)
{
    const void* dmlApi = nullptr;
    // The status is handled here instead of by ort::check, so that a failure returns false and the
    // caller can go on to the CPU providers. Code and message have to be read before the status is
    // released.
    OrtStatus* status = ort::slot<OrtStatus* (*)(const char*, std::uint32_t, const void**)>(
        ort::GetExecutionProviderApi)("DML", ort::kApiVersion, &dmlApi);
    if (status) {
        FLOG_CRITICAL << "Failed to get ORT DML execution provider."
                      << flog::objField(static_cast<const void*>(this))
                      << flog::field("errorCode", ort::errorCode(status))
                      << flog::field("errorMessage", ort::errorMessage(status));
        ort::releaseStatus(status);
        return false;
    }
    // The DirectML interface's first slot appends the provider on a device index.
    using AppendDml = OrtStatus* (*)(OrtSessionOptions*, int);
    const AppendDml append = dmlApi ? *reinterpret_cast<const AppendDml*>(dmlApi) : nullptr;
    // Device index 0 is used. Without an append function the status stays null, the error branch
    // is skipped and the final return reports false.
    status = append ? append(options.get(), 0) : nullptr;
    if (status) {
        FLOG_CRITICAL << "Failed to append ORT DML execution provider to session options."
                      << flog::objField(static_cast<const void*>(this))
                      << flog::field("errorCode", ort::errorCode(status))
                      << flog::field("errorMessage", ort::errorMessage(status));
        ort::releaseStatus(status);
        return false;
    }
    return append != nullptr;
}

bool OrtUtils::addXnnpackExecutionProvider(Ort::SessionOptions& options)
{
    // "0" stops idle worker threads from busy-waiting for work.
    options.AddConfigEntry("session.intra_op.allow_spinning", "0");
    const char* keys[] = { "intra_op_num_threads" };
    const char* values[] = { "1" };
    // The provider has a thread pool of its own, limited to one thread by this option; the call
    // below limits the session's pool separately. The last argument is the number of key/value
    // pairs and must match the arrays.
    options.AppendExecutionProvider("XNNPACK", keys, values, 1);
    options.SetIntraOpNumThreads(1);
    return true;
}

bool OrtUtils::addCpuExecutionProvider(Ort::SessionOptions& options)
{
    // Nothing is appended, because the runtime always includes its CPU provider; only the thread
    // count is limited.
    options.SetIntraOpNumThreads(1);
    return true;
}

// Stops at the first provider that is added: DML, XNNPACK, CPU with hardware preferred, otherwise
// XNNPACK, CPU. False means that none could be added.
bool OrtUtils::addPreferredExecutionProvider(Ort::SessionOptions& options, bool preferHWExecution)
{
    if (preferHWExecution) {
        FLOG_DEBUG << "Setting up ORT session for hardware execution."
                   << flog::objField(static_cast<const void*>(this));
        for (ExecutionProvider provider : hardwareExecutionProviders()) {
            if (addExecutionProvider(options, provider)) {
                return true;
            }
        }
        FLOG_WARNING << "No ORT hadware execution provider could be added. Falling back to CPU execution."
                     << flog::objField(static_cast<const void*>(this));
    }
    FLOG_DEBUG << "Setting up ORT session for CPU execution."
               << flog::objField(static_cast<const void*>(this));
    for (ExecutionProvider provider : cpuExecutionProviders()) {
        if (addExecutionProvider(options, provider)) {
            return true;
        }
    }
    FLOG_CRITICAL << "Unable to set any ORT execution provider."
                  << flog::objField(static_cast<const void*>(this))
                  << flog::field("preferHWExecution", preferHWExecution ? "yes" : "no");
    return false;
}

// Returns null when the runtime is disabled or the file cannot be opened. A model or option the
// runtime rejects leaves as Ort::Exception instead, so callers have to handle both.
std::unique_ptr<Ort::Session> OrtUtils::createOrtSession(const QString& modelFilePath, bool preferHWExecution)
{
    if (!_enabled) {
        return {};
    }
    QFile file(modelFilePath);
    if (!file.open(QIODevice::ReadOnly)) {
        FLOG_CRITICAL << "[!] Failed to open ML model file" << flog::objField(static_cast<const void*>(this))
                      << flog::field("filePath", modelFilePath)
                      << flog::field("errorMessage", file.errorString());
        return {};
    }
    const QByteArray bytes = file.readAll();
    file.close();

    Ort::SessionOptions options;
    options.SetGraphOptimizationLevel(ort::EnableAll);
    // The result does not stop the creation: with no provider added, the session runs on the
    // runtime's built-in CPU provider.
    addPreferredExecutionProvider(options, preferHWExecution);
    return std::make_unique<Ort::Session>(
        sharedEnv(), bytes.constData(), static_cast<std::size_t>(bytes.size()), options);
}
