#pragma once

// The settings the native side needs before QML runs, in "core_settings_local.ini": one
// DynSettings with sixteen entries, the compare-first writes of the application core's
// properties, and the graphics set-up that reads them before the first window exists.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTranslator>

class DynSettings;
class Setting;

class CoreSettings : public QObject {
    Q_OBJECT

public:
    static const char* const fileName;

    explicit CoreSettings(QObject* parent = nullptr);
    ~CoreSettings() override;

    DynSettings* settings() const { return _settings; }
    // The entry of one of the sixteen keys (null for any other key).
    Setting* entry(const QString& key) const;

    bool welcomeAccepted() const;
    // Stores 1 or 0 only when the stored integer differs; true when it changed.
    bool setWelcomeAccepted(bool accepted);
    bool legacyBitBltMode() const;
    bool setLegacyBitBltMode(bool enabled);
    bool enableVsync() const;
    // Stores the flag and applies it (switching off sets QSG_NO_VSYNC at once).
    bool setEnableVsync(bool enabled);
    // The stored back end in the list's own spelling; an unknown name is reported and reads "".
    QString renderBackend() const;
    bool setRenderBackend(const QString& name);

    // "", "vulkan", "metal", "opengl", "d3d11", "d3d12", "software".
    static const QStringList& renderBackendNames();

    // Start-up: vsync from its entry, then the back end (probed before it is used), then the
    // Direct3D presentation mode. `gpuInfo` is logged first when known.
    void applyVsyncSetting() const;
    void applyRenderBackend(const QString& gpuInfo) const;
    void applyBitBltMode() const;

    // Whether Qt can make an OpenGL context current here.
    static bool probeOpenGL();

    // Start-up: an empty Language becomes the system's language, then every change of the entry
    // (and this first run) sets the current language, loads its catalogue when asked to, and
    // emits languageChanged.
    void initLanguage(bool installTranslations);
    QString language() const { return _language; }
    // Loads ":/korvanta-<language>" (English when there is none) and installs it.
    void installTranslator(const QString& language);

signals:
    void languageChanged();

private:
    bool storeBool(const char* key, bool value);

    void onLanguageChanged();

    DynSettings* _settings = nullptr;
    QTranslator _translator;
    QString _language;
    bool _installTranslations = false;
};
