/*
 * Keeps the configuration in force and passes on changes from whichever settings element is
 * attached. Attaching one connects its configChanged signal to setSettingsConfig, which drops
 * equal configs and emits settingsConfigChanged; detaching or destroying it falls back to a
 * default Config. A process-wide atomic pointer holds the single manager, so one must be
 * constructed before instance() is used. Apart from this, the script file can be opened with the
 * desktop's handler or overwritten.
 */
#include "segmentation/ml_background_filter_settings_manager.h"

#include <atomic>
#include <stdexcept>

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QUrl>

#include "core/flog.h"
#include "core/utils.h"

namespace {

std::atomic<MLBackgroundFilterSettingsManager*> theManager { nullptr };

} // namespace

MLBackgroundFilterSettingsManager::MLBackgroundFilterSettingsManager(QObject* parent)
    : QObject(parent)
{
    // The exchange succeeds only while theManager is null, so checking and claiming the slot is
    // one step even with two threads. After a throw the destructor does not run, so the first
    // manager stays registered.
    MLBackgroundFilterSettingsManager* expected = nullptr;
    if (!theManager.compare_exchange_strong(expected, this)) {
        throw std::runtime_error("can only have a single instance of MLBackgroundFilterSettingsManager");
    }
    qRegisterMetaType<MLBackgroundFilterSettings::Config>("MLBackgroundFilterSettings::Config");
}

MLBackgroundFilterSettingsManager::~MLBackgroundFilterSettingsManager()
{
    MLBackgroundFilterSettingsManager* expected = this;
    theManager.compare_exchange_strong(expected, nullptr);
}

// Gives null, after logging, when no manager exists, so callers must check the result.
MLBackgroundFilterSettingsManager* MLBackgroundFilterSettingsManager::instance()
{
    MLBackgroundFilterSettingsManager* manager = theManager.load();
    if (!manager) {
        FLOG_ERROR << "no MLBackgroundFilterSettingsManager instantiated";
    }
    return manager;
}

QString MLBackgroundFilterSettingsManager::jsFilePath()
{
    static const QString path
        = QDir(utils::dataPath(QString())).filePath(QStringLiteral("korvanta_imgproc.js"));
    return path;
}

void MLBackgroundFilterSettingsManager::setSettings(MLBackgroundFilterSettings* settings)
{
    if (_settings.data() == settings) {
        return;
    }
    // Drops every connection to this, including the destroyed lambda, whose context is this.
    // Otherwise the old element could still overwrite the new one's config.
    if (_settings) {
        disconnect(_settings.data(), nullptr, this, nullptr);
    }
    _settings = settings;
    if (settings) {
        connect(settings, &MLBackgroundFilterSettings::configChanged, this,
            &MLBackgroundFilterSettingsManager::setSettingsConfig);
        // destroyed is emitted by ~QObject, when the derived part holding the config is already
        // gone, so the lambda publishes defaults instead of reading the element.
        connect(settings, &QObject::destroyed, this,
            [this] { setSettingsConfig(MLBackgroundFilterSettings::Config {}); });
    }
    // Published before settingsChanged, so its listeners already find settingsConfig() matching
    // the new element.
    setSettingsConfig(settings ? settings->config() : MLBackgroundFilterSettings::Config {});
    emit settingsChanged();
}

void MLBackgroundFilterSettingsManager::setUseJSProcessing(bool useJSProcessing)
{
    if (_useJSProcessing == useJSProcessing) {
        return;
    }
    _useJSProcessing = useJSProcessing;
    emit useJSProcessingChanged(useJSProcessing);
}

void MLBackgroundFilterSettingsManager::setSettingsConfig(MLBackgroundFilterSettings::Config config)
{
    if (config == _settingsConfig) {
        return;
    }
    _settingsConfig = config;
    emit settingsConfigChanged(_settingsConfig);
}

void MLBackgroundFilterSettingsManager::openJSFile()
{
    if (QFile::exists(jsFilePath())) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(jsFilePath()));
    }
}

void MLBackgroundFilterSettingsManager::saveContentToJSFile(const QString& content)
{
    QFile file(jsFilePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        FLOG_ERROR << "failed to open js file for writing" << flog::objField(this)
                   << flog::field("filePath", jsFilePath());
        return;
    }
    file.write(content.toUtf8());
    file.close();
}
