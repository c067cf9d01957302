/*
 * Serves one value at a time out of a settings file, chosen by key. A config has to arrive first:
 * setConfig points the embedded DynSettings at the file and has it make Settings from the keys
 * found there, and until then keys and values are turned away. setKey then finds or creates the
 * Setting for its key, and value and setValue work through that pointer. The change signals are
 * raised here by comparing the state before and after, not forwarded from the Setting.
 */
#include "settings/dyn_settings_map.h"

#include "core/flog.h"

namespace {

flog::field configOf(const DynSettingsMapConfig* config)
{
    return flog::field("config", DynSettingsMapConfig::logForm(config));
}

} // namespace

DynSettingsMap::DynSettingsMap(QObject* parent)
    : QObject(parent)
    , _settings(new DynSettings(this))
{
}

void DynSettingsMap::setConfig(DynSettingsMapConfig* config)
{
    if (!config) {
        FLOG_ERROR << "rejecting nullptr as config" << flog::objField(this);
        return;
    }
    if (config->filename().isEmpty() || !config->defaultValue().isValid()) {
        FLOG_ERROR << "rejecting invalid config" << flog::objField(this) << configOf(config);
        return;
    }
    // The file name goes first because discovery reads the keys of that file. Discovery is given
    // only the type, so the loop afterwards hands the configured default to each Setting.
    _settings->setFilename(config->filename());
    _settings->autoDiscoverSettings(config->type());
    for (int index = 0; index < _settings->count(); ++index)
        _settings->at(index)->setDefaultValue(config->defaultValue());
    // Assigned last, so that ready() turns true only when the Settings are in place.
    _config = config;
    emit readyChanged(true);
}

QVariant DynSettingsMap::value() const
{
    if (!_config) {
        FLOG_ERROR << "config not set. Returning default QVariant." << flog::objField(this);
        return QVariant();
    }
    // The QPointer empties itself if the Setting is destroyed, and the configured default then
    // stands in.
    if (_currentSetting)
        return _currentSetting->value();
    return _config->defaultValue();
}

void DynSettingsMap::setKey(const QString& key)
{
    if (!_config) {
        FLOG_WARNING << "not ready yet. rejecting new key" << flog::objField(this) << flog::field("key", key);
        return;
    }
    // Taken before the switch because value() reads through _currentSetting. Moving from a key
    // that holds 5 to one that holds 7 emits valueChanged(7); moving to another key that holds 5
    // emits only keyChanged.
    const QVariant previousValue = value();
    if (key == _key)
        return;
    const bool previouslyAccepting = acceptsValues();

    if (!key.isEmpty()) {
        _currentSetting = _settings->setting(key);
        if (!_currentSetting)
            createCurrentSetting(key);
        FLOG_DEBUG << "currentSetting updated" << flog::objField(this)
                   << flog::field("currentSetting", Setting::logForm(_currentSetting));
    } else {
        _currentSetting = nullptr;
    }

    _key = key;
    emit keyChanged(_key);
    const QVariant newValue = value();
    if (newValue != previousValue)
        emit valueChanged(newValue);
    if (acceptsValues() != previouslyAccepting)
        emit acceptsValuesChanged(acceptsValues());
}

void DynSettingsMap::createCurrentSetting(const QString& key)
{
    if (key.isEmpty()) {
        FLOG_ERROR << "No key passed" << flog::objField(this);
        return;
    }
    if (_currentSetting) {
        FLOG_ERROR << "_currentSetting already present" << flog::objField(this)
                   << flog::field("currentSetting", Setting::logForm(_currentSetting))
                   << flog::field("key", key);
        return;
    }
    if (!_config) {
        FLOG_ERROR << "_config not set" << flog::objField(this) << flog::field("key", key);
        return;
    }
    FLOG_DEBUG << "creating new entry" << flog::objField(this) << flog::field("key", key)
               << flog::field("filename", _config->filename())
               << flog::field("defaultValue", _config->defaultValue());
    auto* setting = new Setting(key, _config->type(), _settings);
    // Both assignments come before addSetting, which starts following the Setting's changes and
    // loads a stored value over this one.
    setting->setValue(_config->defaultValue());
    setting->setDefaultValue(_config->defaultValue());
    _settings->addSetting(setting);
    _currentSetting = setting;
}

void DynSettingsMap::setValue(const QVariant& value)
{
    if (!_config) {
        FLOG_WARNING << "not ready yet. rejecting new value" << flog::objField(this)
                     << flog::field("value", value);
        return;
    }
    if (_key.isEmpty()) {
        FLOG_WARNING << "key is not set, cannot assign new value" << flog::objField(this)
                     << flog::field("value", value);
        return;
    }
    const Setting::Type type = _config->type();
    if (type == Setting::Invalid) {
        FLOG_WARNING << "invalid type set, will not assign new value" << flog::objField(this)
                     << flog::field("key", _key) << flog::field("value", value) << flog::field("type", type);
        return;
    }
    // The type must match exactly and nothing is converted: an int 3 is refused by a map of type
    // Double, although Setting::setValue by itself would convert it.
    if (value.metaType() != Setting::metaTypeOf(type)) {
        FLOG_WARNING << "incompatible value" << flog::objField(this)
                     << flog::field("type given", value.metaType().id()) << flog::field("type expected", type)
                     << flog::field("value", value);
        return;
    }
    if (!_currentSetting || value == _currentSetting->value())
        return;
    _currentSetting->setValue(value);
    emit valueChanged(value);
}
