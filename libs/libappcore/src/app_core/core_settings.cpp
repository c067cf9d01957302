/*
 * Registers the client's stored settings with their types and defaults, and turns some of them
 * into Qt behaviour. The accessors look entries up by key in the one DynSettings that the
 * constructor fills. Setters return false and write nothing when the value read back already
 * matches, so a caller knows whether to notify. The apply functions hand the stored choices to Qt
 * and belong before the first Qt Quick window, while initLanguage keeps the translator in step
 * with its entry.
 */
#include "app_core/core_settings.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include "core/flog.h"
#include "core/utils.h"
#include "qmltypes/translator_helper.h"
#include "settings/dyn_settings.h"
#include "settings/setting.h"

namespace {

// Qt's numbers for the back ends that can be applied, written into the log as they are.
struct AppliedBackend {
    const char* name;
    int rhiImpl;
    int qsgApi; // Direct3D12 (8) is not in every Qt's enumeration
};

// The names vulkan, metal and software can be stored but have no row here, so applyRenderBackend
// reports them and keeps Qt's default.
const AppliedBackend appliedBackends[] = {
    { "opengl", 2, QSGRendererInterface::OpenGL },
    { "d3d11", 3, QSGRendererInterface::Direct3D11 },
    { "d3d12", 5, 8 },
};

// Ignores case and returns the list's own spelling: "OpenGL" gives "opengl". The empty name is in
// the list and counts as found, so `found` is what tells it from an unknown name, which also
// returns empty.
QString listForm(const QString& name, bool* found)
{
    for (const QString& known : CoreSettings::renderBackendNames()) {
        if (known.compare(name, Qt::CaseInsensitive) == 0) {
            *found = true;
            return known;
        }
    }
    *found = false;
    return QString();
}

} // namespace

const char* const CoreSettings::fileName = "core_settings_local.ini";

const QStringList& CoreSettings::renderBackendNames()
{
    static const QStringList names { QString(), QStringLiteral("vulkan"), QStringLiteral("metal"),
        QStringLiteral("opengl"), QStringLiteral("d3d11"), QStringLiteral("d3d12"),
        QStringLiteral("software") };
    return names;
}

CoreSettings::CoreSettings(QObject* parent)
    : QObject(parent)
    , _settings(new DynSettings(QString::fromLatin1(fileName)))
{
    struct Entry {
        const char* key;
        Setting::Type type;
        QVariant defaultValue;
    };
    const Entry entries[] = {
        { "Language", Setting::String, {} },
        { "DeployChannel", Setting::String, QStringLiteral("stable") },
        { "AcceptedWelcome", Setting::Int, {} },
        { "LoginCredentialsSaved", Setting::Bool, {} },
        { "VerboseLog", Setting::Bool, false },
        { "CommunicationDeviceAutoConnectEnabled", Setting::Bool, true },
        { "ProxyMode", Setting::String, {} },
        { "ProxyManualHostname", Setting::String, {} },
        { "ProxyManualPort", Setting::Int, {} },
        { "ProxyPreferProxyConnections", Setting::Bool, {} },
        { "VoiceActivationLevel", Setting::Double, 0.45 },
        { "VoiceActivationLevelWithDenoiser", Setting::Double, 0.1 },
        { "VolumeOutputLevel", Setting::Double, 1.0 },
        { "RenderBackend", Setting::String, {} },
        { "LegacyBitBltMode", Setting::Bool, false },
        { "EnableVsync", Setting::Bool, true },
    };
    for (const Entry& entry : entries) {
        const QString key = QString::fromLatin1(entry.key);
        // An entry written with {} holds an invalid QVariant and gets no default; false and 0.1
        // are valid and are passed on.
        Setting* setting = entry.defaultValue.isValid()
            ? new Setting(key, entry.type, entry.defaultValue, _settings)
            : new Setting(key, entry.type, _settings);
        _settings->addSetting(setting);
    }
}

CoreSettings::~CoreSettings()
{
    delete _settings;
}

Setting* CoreSettings::entry(const QString& key) const
{
    // Callers use the result unchecked, so the key must be one that the constructor registered.
    return _settings->setting(key);
}

bool CoreSettings::welcomeAccepted() const
{
    return entry(QStringLiteral("AcceptedWelcome"))->value().toInt() == 1;
}

bool CoreSettings::setWelcomeAccepted(bool accepted)
{
    Setting* setting = entry(QStringLiteral("AcceptedWelcome"));
    const int value = accepted ? 1 : 0;
    // Compares numbers: a stored 2 reads as not accepted, yet setting false still replaces it by 0
    // and returns true.
    if (setting->value().toInt() == value)
        return false;
    setting->setValue(value);
    return true;
}

bool CoreSettings::storeBool(const char* key, bool value)
{
    Setting* setting = entry(QString::fromLatin1(key));
    if (setting->value().toBool() == value)
        return false;
    setting->setValue(value);
    return true;
}

bool CoreSettings::legacyBitBltMode() const
{
    return entry(QStringLiteral("LegacyBitBltMode"))->value().toBool();
}

bool CoreSettings::setLegacyBitBltMode(bool enabled)
{
    return storeBool("LegacyBitBltMode", enabled);
}

bool CoreSettings::enableVsync() const
{
    return entry(QStringLiteral("EnableVsync"))->value().toBool();
}

bool CoreSettings::setEnableVsync(bool enabled)
{
    if (!storeBool("EnableVsync", enabled))
        return false;
    applyVsyncSetting();
    return true;
}

QString CoreSettings::renderBackend() const
{
    const QString stored = entry(QStringLiteral("RenderBackend"))->value().toString();
    bool found = false;
    const QString name = listForm(stored, &found);
    // The entry keeps the unknown text, so each read logs the warning again until another name is
    // stored.
    if (!found) {
        FLOG_WARNING << "invalid render backend from setting value. Will use default for platform."
                     << flog::field("value", stored);
    }
    return name;
}

bool CoreSettings::setRenderBackend(const QString& name)
{
    bool found = false;
    const QString normalized = listForm(name, &found);
    // Both sides are in list form: with "D3D11" stored, setting "d3d11" returns false and leaves
    // the old spelling. An unknown name becomes empty, so it clears a stored "opengl" and returns
    // true.
    if (normalized == renderBackend())
        return false;
    entry(QStringLiteral("RenderBackend"))->setValue(normalized);
    return true;
}

void CoreSettings::applyVsyncSetting() const
{
    const bool enabled = enableVsync();
    // Only ever set: Qt reads it when the render loop starts, so removing it later changes nothing.
    if (!enabled)
        qputenv("QSG_NO_VSYNC", "1");
    FLOG_INFO << "vsync" << flog::field("enabled", enabled);
}

void CoreSettings::applyBitBltMode() const
{
    // Written in both cases, unlike the vsync variable, so a change back to false replaces an
    // earlier "1".
    qputenv("QT_D3D_NO_FLIP", legacyBitBltMode() ? "1" : "0");
}

// Tries a throwaway context on an offscreen surface, which Qt wants created on the GUI thread. The
// context is declared after the surface and is therefore destroyed first, while its surface still
// exists.
bool CoreSettings::probeOpenGL()
{
    QOffscreenSurface surface;
    surface.setFormat(QSurfaceFormat::defaultFormat());
    surface.create();
    if (!surface.isValid())
        return false;
    QOpenGLContext context;
    context.setFormat(QSurfaceFormat::defaultFormat());
    return context.create() && context.makeCurrent(&surface);
}

// For "opengl" the probe decides. For "d3d11" a row is found, but the API comparison fails first,
// so no context is created. Each early return leaves Qt's choice untouched; `gpuInfo` is merely
// logged.
void CoreSettings::applyRenderBackend(const QString& gpuInfo) const
{
    if (!gpuInfo.isEmpty())
        FLOG_INFO << gpuInfo;

    const QString backend = renderBackend();
    if (backend.isEmpty())
        return;

    const AppliedBackend* applied = nullptr;
    for (const AppliedBackend& candidate : appliedBackends) {
        if (backend == QLatin1String(candidate.name))
            applied = &candidate;
    }
    if (!applied) {
        FLOG_ERROR << backend.toStdString() + " render backend not implemented, use default"
                   << flog::field("backend", backend);
        return;
    }

    FLOG_INFO << "probing user selected render backend" << flog::field("backend", backend)
              << flog::field("rhiImpl", applied->rhiImpl);
    // Direct3D does not exist here: its probe fails and Qt keeps its default.
    const bool available = applied->qsgApi == QSGRendererInterface::OpenGL && probeOpenGL();
    if (!available) {
        FLOG_ERROR << "user selected render backend is not available! falling back to default backend."
                   << flog::field("backend", backend);
        return;
    }
    FLOG_INFO << "apply user selected render backend" << flog::field("backend", backend)
              << flog::field("rhiImpl", applied->rhiImpl) << flog::field("qsgApi", applied->qsgApi);
    // Must run before the first QQuickWindow is constructed. The constant fits because no other
    // row can pass the check above.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
}

void CoreSettings::initLanguage(bool installTranslations)
{
    _installTranslations = installTranslations;
    Setting* entry = this->entry(QStringLiteral("Language"));
    // The default is stored before the connection is made, so this write does not run the slot;
    // the direct call below then does it once. A second initLanguage would connect the slot twice.
    if (entry->value().toString().isEmpty())
        entry->setValue(utils::defaultLanguage());
    connect(entry, &Setting::valueChanged, this, &CoreSettings::onLanguageChanged);
    onLanguageChanged();
}

void CoreSettings::onLanguageChanged()
{
    _language = entry(QStringLiteral("Language"))->value().toString();
    if (_installTranslations)
        installTranslator(_language);
    // Comes last, so that listeners find the new language and translator in place; it is emitted
    // even when no translations are installed.
    emit languageChanged();
}

void CoreSettings::installTranslator(const QString& language)
{
    const QString file = QStringLiteral(":/korvanta-%1").arg(language);
    // Loading discards the translator's previous contents. For "de_AT" Qt itself also tries
    // ":/korvanta-de" before load fails and English is taken. The translator is a member because
    // its address is handed on and must outlive this call.
    if (!_translator.load(file)) {
        FLOG_DEBUG << "could not load language file" << flog::field("language file", file);
        (void)_translator.load(QStringLiteral(":/korvanta-en"));
    }
    TranslatorHelper::instance()->installTranslator(&_translator);
}
