/*
 * Holds the file name, type and default value for a settings map and keeps the last two in
 * agreement. Type and default may be set in either order: the setter that finds the other one
 * already present runs validateDefaultValue.
 */
#include "settings/dyn_settings_map_config.h"

#include <sstream>

#include "core/flog.h"

namespace {

flog::field objOf(const DynSettingsMapConfig* config)
{
    return flog::field("obj", DynSettingsMapConfig::logForm(config));
}

} // namespace

DynSettingsMapConfig::DynSettingsMapConfig(QObject* parent)
    : QObject(parent)
{
}

std::string DynSettingsMapConfig::logForm(const DynSettingsMapConfig* config)
{
    if (!config)
        return "DynSettingsMapConfig[nullptr]";
    // An invalid QMetaType has no name, and a null char pointer must not be streamed.
    const char* typeName
        = config->_type == Setting::Invalid ? "Invalid" : Setting::metaTypeOf(config->_type).name();
    std::ostringstream out;
    out << "DynSettingsMapConfig[filename=" << config->_filename << ",type=" << typeName
        << ",defaultValue=" << config->_defaultValue << "]";
    return out.str();
}

void DynSettingsMapConfig::setFilename(const QString& filename)
{
    if (filename.isEmpty()) {
        FLOG_ERROR << "invalid config filename" << objOf(this);
        return;
    }
    _filename = filename;
}

void DynSettingsMapConfig::setType(Setting::Type type)
{
    _type = type;
    if (_defaultValue.isValid())
        validateDefaultValue();
}

void DynSettingsMapConfig::setDefaultValue(const QVariant& defaultValue)
{
    if (!defaultValue.isValid()) {
        FLOG_ERROR << "invalid default value" << objOf(this) << flog::field("defaultValue", defaultValue);
        return;
    }
    _defaultValue = defaultValue;
    if (_type != Setting::Invalid)
        validateDefaultValue();
}

// With type Int, a default of "12" is replaced by the int 12. A default of "abc" cannot be
// converted, so type and default both become invalid, and DynSettingsMap::setConfig rejects such a
// config.
void DynSettingsMapConfig::validateDefaultValue()
{
    const QMetaType target = Setting::metaTypeOf(_type);
    if (_defaultValue.metaType() == target && target.isValid())
        return;
    // convert() alters the variant even when it fails, so it works on a copy and the log below
    // still shows the original default.
    QVariant converted = _defaultValue;
    if (target.isValid() && converted.convert(target)) {
        _defaultValue = converted;
        return;
    }
    FLOG_ERROR << "conversion failed" << objOf(this);
    _type = Setting::Invalid;
    _defaultValue = QVariant();
}
