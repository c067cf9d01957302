/*
 * Keeps a list of Setting objects in step with one INI file. Setting the filename opens the file,
 * and each Setting takes its stored value then, on joining the list, or when its key or type
 * changes. A changed value restarts a one-shot timer, whose end rewrites the file from the list
 * without the values that equal their defaults. While no filename is set or the process-wide
 * bypass is on, nothing is loaded or saved.
 */
#include "settings/dyn_settings.h"

#include <sstream>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QSettings>
#include <QStringList>
#include <QVariantList>

#include "core/flog.h"
#include "core/utils.h"

namespace {

bool bypassSettings = false;

std::function<void(const QString&)>& saveHook()
{
    // Built on first use and empty until a test sets it; an empty std::function tests false, which
    // is how saveSettings() skips it.
    static std::function<void(const QString&)> hook;
    return hook;
}

flog::field objOf(const DynSettings* settings)
{
    return flog::field("obj", DynSettings::logForm(settings));
}

constexpr int saveDelayMs = 1000;

// True the first time a format error of `fileName` is reported in this process.
bool firstFormatErrorOf(const QString& fileName)
{
    // The set is shared by all groups in the process, so the lock covers the lookup and the
    // insertion together.
    static QMutex mutex;
    static QSet<QString> reported;
    QMutexLocker locker(&mutex);
    if (reported.contains(fileName))
        return false;
    reported.insert(fileName);
    return true;
}

} // namespace

DynSettings::DynSettings(QObject* parent)
    : DynSettings(QString(), parent)
{
}

DynSettings::DynSettings(const QString& filename, QObject* parent)
    : QObject(parent)
    , _filename(filename)
{
    _saveTimer.setSingleShot(true);
    // A coarse timer may fire up to 5 % early; the write waits the full delay after the last change.
    _saveTimer.setTimerType(Qt::PreciseTimer);
    _saveTimer.setInterval(saveDelayMs);
    connect(&_saveTimer, &QTimer::timeout, this, &DynSettings::saveSettings);
    // Without a filename the storage cannot open yet; the connection then opens it when
    // setFilename() supplies one. With a filename, localStorageReady goes out inside this
    // constructor, before a caller can connect to it.
    if (!initLocalStorage())
        connect(this, &DynSettings::filenameChanged, this, &DynSettings::initLocalStorage);
}

// Settings that are children of this group still exist here, because ~QObject deletes children
// only after this body; their values can still be read.
DynSettings::~DynSettings()
{
    // Pending changes reach the file even when the group goes before its timer fires.
    saveSettings();
}

std::string DynSettings::logForm(const DynSettings* settings)
{
    if (!settings)
        return "DynSettings[nullptr]";
    std::ostringstream out;
    out << "DynSettings[filename=" << settings->_filename
        << ",localStorageLoaded=" << (settings->_storage ? "true" : "false") << ",count=" << settings->count()
        << "]";
    return out.str();
}

void DynSettings::setSaveHookForTesting(std::function<void(const QString&)> hook)
{
    saveHook() = std::move(hook);
}

QString DynSettings::resolvePath(const QString& filename)
{
    if (QFileInfo(filename).isAbsolute())
        return filename;
    return QDir(utils::settingsPath()).filePath(filename);
}

void DynSettings::setFilename(const QString& name)
{
    // The name can go from empty to set just once. After that even the same name is refused, as
    // the open storage stays bound to its file.
    if (!_filename.isEmpty()) {
        FLOG_ERROR << "re-assigning filename is not supported." << objOf(this);
        return;
    }
    if (name == _filename)
        return;
    _filename = name;
    emit filenameChanged();
}

bool DynSettings::initLocalStorage()
{
    if (_storage) {
        FLOG_ERROR << "local settings storage already created" << objOf(this);
        return false;
    }
    if (_filename.isEmpty())
        return false;
    _storage = new QSettings(resolvePath(_filename), QSettings::IniFormat, this);
    forgetDestroyedSettings();
    // Loops over a copy, since setting a value can run handlers that change the list. The
    // QPointers in the copy turn null for a Setting destroyed meanwhile.
    const QList<QPointer<Setting>> settings = _settings;
    for (const QPointer<Setting>& setting : settings) {
        if (setting)
            applyValueFromStorage(setting);
    }
    emit localStorageReady();
    return true;
}

QQmlListProperty<Setting> DynSettings::data()
{
    return QQmlListProperty<Setting>(this, nullptr, &DynSettings::listAppend, &DynSettings::listCount,
        &DynSettings::listAt, &DynSettings::listClear);
}

void DynSettings::listAppend(QQmlListProperty<Setting>* list, Setting* setting)
{
    if (setting)
        static_cast<DynSettings*>(list->object)->addSetting(setting);
}

qsizetype DynSettings::listCount(QQmlListProperty<Setting>* list)
{
    return static_cast<DynSettings*>(list->object)->count();
}

Setting* DynSettings::listAt(QQmlListProperty<Setting>* list, qsizetype index)
{
    return static_cast<DynSettings*>(list->object)->at(static_cast<int>(index));
}

void DynSettings::listClear(QQmlListProperty<Setting>* list)
{
    static_cast<DynSettings*>(list->object)->clearSettings();
}

void DynSettings::clearSettings()
{
    // Lets go of the Settings without deleting them. Cutting their signals keeps a removed Setting
    // from scheduling a save or reloading its value.
    for (const QPointer<Setting>& setting : std::as_const(_settings)) {
        if (setting)
            disconnect(setting, nullptr, this, nullptr);
    }
    _settings.clear();
    emit dataChanged();
}

Setting* DynSettings::at(int index) const
{
    if (index < 0 || index >= _settings.size())
        return nullptr;
    return _settings.at(index);
}

void DynSettings::addSetting(Setting* setting)
{
    if (!setting)
        return;
    // Key and type may be set in either order after the Setting has joined. Each change tries the
    // load again, and applyValueFromStorage() does nothing until both are present.
    connect(setting, &Setting::keyChanged, this, qOverload<>(&DynSettings::initSetting));
    connect(setting, &Setting::typeChanged, this, qOverload<>(&DynSettings::initSetting));
    connect(setting, &Setting::valueChanged, this, &DynSettings::scheduleSave);
    // The list does not own its Settings; one destroyed elsewhere must leave the list before the
    // next load or save looks at it.
    connect(setting, &QObject::destroyed, this, &DynSettings::forgetDestroyedSettings);
    _settings.append(setting);
    applyValueFromStorage(setting);
    emit dataChanged();
}

void DynSettings::forgetDestroyedSettings()
{
    // Qt clears QPointers before it emits destroyed, so the dying Setting's entry already equals a
    // null pointer here. Any other dead entries go in the same pass.
    if (_settings.removeAll(QPointer<Setting>()) > 0)
        emit dataChanged();
}

Setting* DynSettings::setting(const QString& key) const
{
    // When two Settings share a key, the one added first is returned.
    for (const QPointer<Setting>& setting : _settings) {
        if (setting && setting->key() == key)
            return setting;
    }
    return nullptr;
}

void DynSettings::initSetting(Setting* setting)
{
    applyValueFromStorage(setting);
}

void DynSettings::initSetting()
{
    // This overload learns its Setting from sender(), so it works only as a slot called by a
    // Setting's signal; direct callers use the overload with an argument.
    auto* setting = qobject_cast<Setting*>(sender());
    if (!setting) {
        FLOG_ERROR << "failed to cast sender" << objOf(this);
        return;
    }
    applyValueFromStorage(setting);
}

void DynSettings::applyValueFromStorage(Setting* setting)
{
    if (bypassSettings || !_storage || !setting)
        return;
    if (setting->type() == Setting::Invalid || setting->key().isEmpty())
        return;

    // INI values can come back as text. With bool as the target, a stored "true" arrives as a
    // QString and is converted to true below.
    const QMetaType target = Setting::metaTypeOf(setting->type());
    QVariant value = _storage->value(setting->key());
    const bool listType = setting->type() == Setting::List || setting->type() == Setting::StringList;
    if (!value.isValid() && listType && _storage->contains(setting->key())) {
        // The INI format writes an empty list as "@Invalid()", which reads back as no value at all;
        // the key being present means the user emptied the list.
        value = setting->type() == Setting::List ? QVariant(QVariantList()) : QVariant(QStringList());
    }
    if (value.isValid() && value.metaType() != target) {
        QVariant converted = value;
        if (!QMetaType::canConvert(value.metaType(), target) || !converted.convert(target)) {
            FLOG_WARNING << "Value type from disk or defaultValue is incompatible with Setting" << objOf(this)
                         << flog::field("setting", Setting::logForm(setting)) << flog::field("value", value);
            // Unconvertible content becomes the default-constructed value of the type: "abc" for
            // an int target gives 0, not the Setting's own default.
            converted = QVariant(target);
        }
        value = converted;
    }
    // For a key that is not in the file the value is still invalid at this point and is passed on
    // as such.
    setting->setValue(value);
}

void DynSettings::scheduleSave()
{
    // start() on a running timer begins the delay again, so a burst becomes one write: changes at
    // 0, 400 and 900 ms are saved at about 1900 ms.
    _saveTimer.start();
}

void DynSettings::saveSettings()
{
    if (bypassSettings || !_storage)
        return;

    // The file is rebuilt from the list. Clearing first removes the keys of Settings that are back
    // at their default, but also every key that has no Setting in this group, so two groups must
    // not share a file.
    _storage->clear();
    for (const QPointer<Setting>& setting : std::as_const(_settings)) {
        if (!setting || setting->type() == Setting::Invalid || setting->key().isEmpty())
            continue;
        const QVariant value = setting->value();
        if (!value.isValid())
            continue;
        QVariant defaultValue = setting->defaultValue();
        // The default is brought to the Setting's type before the comparison; a default given as
        // "5" for an int Setting then matches a value of 5 and is not written.
        defaultValue.convert(Setting::metaTypeOf(setting->type()));
        // Null-aware: a user's false, 0 or "" for a setting without a default is a value to keep.
        if (!Setting::isSameValue(value, defaultValue))
            _storage->setValue(setting->key(), value);
    }
    _storage->sync();

    const QString path = resolvePath(_filename);
    // When every value is at its default no key remains, and the file is removed. This follows
    // sync(), which would otherwise still have the cleared state to write.
    if (_storage->allKeys().isEmpty() && QFile::exists(path) && !QFile::remove(path)) {
        FLOG_ERROR << "failed to remove empty ini file" << objOf(this)
                   << flog::field("localSettingsFilepath", utils::anonymizePath(path));
    }

    switch (_storage->status()) {
    case QSettings::AccessError:
        FLOG_ERROR << "Access error in QSettings file"
                   << flog::field("filename", utils::anonymizePath(_storage->fileName()));
        break;
    case QSettings::FormatError:
        // The status stays with the object that read the broken file, though every save since
        // has written a clean one: one record per file says it all.
        if (firstFormatErrorOf(_storage->fileName())) {
            FLOG_ERROR << "Format error in QSettings file"
                       << flog::field("filename", utils::anonymizePath(_storage->fileName()));
        }
        break;
    case QSettings::NoError:
        break;
    }

    // Runs after each save that got past the first check, with the resolved path, even when no key
    // was left to write.
    if (saveHook())
        saveHook()(path);
}

void DynSettings::resetSettings()
{
    const QList<QPointer<Setting>> settings = _settings;
    for (const QPointer<Setting>& setting : settings) {
        if (setting)
            setting->reset();
    }
}

void DynSettings::autoDiscoverSettings(Setting::Type type)
{
    if (type == Setting::Invalid) {
        FLOG_WARNING << "invalid setting type. Aborting." << objOf(this) << flog::field("type", type);
        return;
    }
    if (!_storage) {
        FLOG_WARNING << "no localStorage. Aborting." << objOf(this);
        return;
    }
    // This only warns and goes on; the discovered Settings join those already in the list.
    if (!_settings.isEmpty()) {
        FLOG_WARNING
            << "auto-discovery of settings should only be run on an empty DynSettings instance. Some of "
               "your settings might be reset to initial values!"
            << objOf(this);
    }
    // Every key gets the same given type, so stored values that do not convert to it end as that
    // type's empty value. The new Settings are children of this group and are deleted with it.
    const QStringList keys = _storage->allKeys();
    for (const QString& key : keys)
        addSetting(new Setting(key, type, this));
}

void DynSettings::setGlobalBypassSettings(bool bypass)
{
    // Applies to every group at once. Values already loaded stay, and changes made meanwhile reach
    // the file only through a save that runs after the bypass is lifted.
    bypassSettings = bypass;
    FLOG_WARNING << "changing DynSettings bypass loading and saving" << flog::field("bypassSettings", bypass);
}

bool DynSettings::globalBypassSettings()
{
    return bypassSettings;
}

void DynSettings::purgeAllLocalSettingsFiles()
{
    const QDir folder(utils::settingsPath());
    // Takes only .ini files directly in the settings directory; subdirectories and groups with an
    // absolute path elsewhere are left alone. A group still alive can write its file again at its
    // next save.
    const QStringList files = folder.entryList({ QStringLiteral("*.ini") }, QDir::Files, QDir::Unsorted);
    for (const QString& name : files) {
        const QString path = folder.filePath(name);
        if (!QFile::remove(path)) {
            FLOG_ERROR << "failed to remove ini file from settings directory"
                       << flog::field("iniFile", utils::anonymizePath(path));
        }
    }
}

void DynSettings::migrateSettingsFile(const QString& source, const QString& target)
{
    if (source.isEmpty() || target.isEmpty() || source == target)
        return;
    const QString sourcePath = resolvePath(source);
    const QString targetPath = resolvePath(target);
    // An existing target wins and the source then stays where it is, so repeating the call after a
    // successful move does nothing. A group that has already written the target blocks the move in
    // the same way.
    if (QFileInfo::exists(targetPath) || !QFileInfo::exists(sourcePath))
        return;
    QFile::rename(sourcePath, targetPath);
}

DynSettings* DynSettings::qmlAttachedProperties(QObject* object)
{
    // The attached group starts without a filename and opens its storage once QML assigns one. As
    // a child of the object it is attached to, it is destroyed with it, and its destructor saves
    // pending changes.
    return new DynSettings(object);
}
