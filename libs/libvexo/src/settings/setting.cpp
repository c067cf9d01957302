/*
 * Keeps one typed value with a default behind it. The stored value and the default are separate:
 * value() gives the stored one unless it is null, and valueChanged is about this effective value.
 * Key and type can each be given once, and values that arrive before the type are held as they are
 * and converted when setType runs. The change signals also feed updateReadiness, which reports
 * once that key, type and a value are all present.
 */
#include "settings/setting.h"

#include <sstream>

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QStringList>
#include <QVariantList>

#include "core/flog.h"

namespace {

const char* typeNameOf(const QVariant& value)
{
    // typeName() is null for an invalid variant, and the text goes into a log field.
    const char* name = value.typeName();
    return name ? name : "Invalid";
}

flog::field objOf(const Setting* setting)
{
    return flog::field("obj", Setting::logForm(setting));
}

bool sameValue(const QVariant& a, const QVariant& b)
{
    return Setting::isSameValue(a, b);
}

} // namespace

Setting::Setting(QObject* parent)
    : QObject(parent)
{
    connectReadiness();
}

// A variant built from a meta type alone has the right type but counts as null, so a Setting made
// this way is not ready until it gets a real value or default.
Setting::Setting(const QString& key, Type type, QObject* parent)
    : QObject(parent)
    , _key(key)
    , _type(type)
    , _defaultValue(metaTypeOf(type).isValid() ? QVariant(metaTypeOf(type)) : QVariant())
{
    connectReadiness();
}

Setting::Setting(const QString& key, Type type, const QVariant& defaultValue, QObject* parent)
    : Setting(key, type, parent)
{
    // The readiness connections already exist here, so a usable default makes the Setting ready,
    // given a key and a type, while it is still being constructed. No outside listener can be
    // connected yet to hear that readyChanged.
    setDefaultValue(defaultValue);
}

void Setting::connectReadiness()
{
    connect(this, &Setting::keyChanged, this, &Setting::updateReadiness);
    connect(this, &Setting::typeChanged, this, &Setting::updateReadiness);
    connect(this, &Setting::valueChanged, this, &Setting::updateReadiness);
    connect(this, &Setting::defaultValueChanged, this, &Setting::updateReadiness);
}

QMetaType Setting::metaTypeOf(Type type)
{
    switch (type) {
    case Invalid:
        return QMetaType();
    case Bool:
        return QMetaType::fromType<bool>();
    case Int:
        return QMetaType::fromType<int>();
    case UInt:
        return QMetaType::fromType<uint>();
    case Double:
        return QMetaType::fromType<double>();
    case Point:
        return QMetaType::fromType<QPoint>();
    case PointF:
        return QMetaType::fromType<QPointF>();
    case Size:
        return QMetaType::fromType<QSize>();
    case SizeF:
        return QMetaType::fromType<QSizeF>();
    case Rect:
        return QMetaType::fromType<QRect>();
    case RectF:
        return QMetaType::fromType<QRectF>();
    case String:
        return QMetaType::fromType<QString>();
    case StringList:
        return QMetaType::fromType<QStringList>();
    case List:
        return QMetaType::fromType<QVariantList>();
    }
    // Reached only for a number outside the enumerators, for example after a cast.
    return QMetaType();
}

// QVariant's == ignores nullness, so an int 0 equals the null int that a typed Setting starts
// with. Comparing isNull() as well lets an explicit default of 0 replace that placeholder instead
// of being dropped as unchanged.
bool Setting::isSameValue(const QVariant& a, const QVariant& b)
{
    return a.isNull() == b.isNull() && a == b;
}

std::string Setting::logForm(const Setting* setting)
{
    if (!setting)
        return "Setting[nullptr]";
    const char* typeName = setting->_type == Invalid ? "Invalid" : metaTypeOf(setting->_type).name();
    std::ostringstream out;
    out << "Setting[key=" << setting->_key << ",type=" << typeName << ",value=" << setting->value()
        << ",defaultValue=" << setting->_defaultValue << "]";
    return out.str();
}

QVariant Setting::value() const
{
    // Tests for null rather than invalid because a failed convert() leaves a null value of the
    // target type, which must also give way to the default.
    return _value.isNull() ? _defaultValue : _value;
}

// Leaves the result in converted. Without a type the value passes unchanged; with one, "12"
// becomes 12 for Int, while an invalid variant fails.
bool Setting::convertsToType(const QVariant& value, QVariant* converted) const
{
    *converted = value;
    if (_type == Invalid)
        return true;
    return converted->convert(metaTypeOf(_type));
}

void Setting::setKey(const QString& key)
{
    if (!_key.isEmpty()) {
        FLOG_ERROR << "re-assigning the key is not supported" << objOf(this) << flog::field("key", key);
        return;
    }
    if (key.isEmpty()) {
        FLOG_ERROR << "rejecting invalid key" << objOf(this);
        return;
    }
    _key = key;
    emit keyChanged(_key);
}

void Setting::setType(Type type)
{
    if (_type != Invalid) {
        FLOG_ERROR << "re-assigning the type is not supported" << objOf(this) << flog::field("type", type);
        return;
    }
    if (type == Invalid) {
        FLOG_ERROR << "rejecting invalid type" << objOf(this);
        return;
    }
    _type = type;
    emit typeChanged(_type);

    const QMetaType target = metaTypeOf(_type);
    // Handles a value stored before the type was known: "12" becomes the int 12 and is announced,
    // since it differs from the string seen so far. If conversion fails, the stored value is left
    // null and value() falls back to the default.
    if (_value.isValid() && _value.metaType() != target) {
        const QVariant previousEffective = value();
        const QVariant previousStored = _value;
        if (!_value.convert(target)) {
            FLOG_WARNING << "resetting existing value that is incompatible with the newly set type"
                         << objOf(this) << flog::field("existingInternalValue", previousStored)
                         << flog::field("type", _type);
        }
        if (!sameValue(_value, previousEffective))
            emit valueChanged(_value);
    }

    if (_defaultValue.metaType() != target) {
        // Converted on a copy, because a failed convert() would destroy the old default that the
        // warning reports.
        QVariant converted = _defaultValue;
        if (_defaultValue.isValid() && converted.convert(target)) {
            _defaultValue = converted;
            emit defaultValueChanged(_defaultValue);
            return;
        }
        if (_defaultValue.isValid()) {
            FLOG_WARNING << "resetting default value that is incompatible with the newly set type"
                         << objOf(this) << flog::field("prevDefaultValue", _defaultValue)
                         << flog::field("type", _type);
        }
        // Also reached when no default was ever given. The placeholder has the right type but is
        // null, so it does not make the Setting ready.
        _defaultValue = QVariant(target);
        emit defaultValueChanged(_defaultValue);
    }
}

void Setting::setDefaultValue(const QVariant& value)
{
    if (sameValue(value, _defaultValue))
        return;
    QVariant converted;
    if (!convertsToType(value, &converted)) {
        FLOG_WARNING << "can't set a default value of wrong type" << objOf(this)
                     << flog::field("passedType", typeNameOf(value)) << flog::field("passedValue", value);
        return;
    }
    _defaultValue = converted;
    emit defaultValueChanged(_defaultValue);
    // With nothing stored, the default is the effective value, so changing it changes value() too.
    if (!_value.isValid())
        emit valueChanged(_defaultValue);
}

void Setting::setValue(const QVariant& value)
{
    if (sameValue(value, _value))
        return;

    QVariant incoming = value;
    // A JavaScript array from QML can arrive wrapped in a user type, so it is unpacked into a
    // QVariantList before the general conversion.
    if (_type == List && incoming.metaType().id() >= QMetaType::User
        && QMetaType::canConvert(incoming.metaType(), QMetaType::fromType<QVariantList>())) {
        FLOG_DEBUG << "expecting a List but received a convertible UserType, most likely a QML array"
                   << objOf(this);
        if (!incoming.convert(QMetaType::fromType<QVariantList>()))
            FLOG_WARNING << "could not convert the UserType to a List" << objOf(this);
    }

    QVariant converted;
    if (!convertsToType(incoming, &converted)) {
        FLOG_WARNING << "can't set a value of wrong type" << objOf(this)
                     << flog::field("passedType", typeNameOf(value)) << flog::field("passedValue", value);
        return;
    }
    // With a type set, an invalid variant has already failed the conversion above, so this
    // concerns a Setting whose type is still open.
    if (!converted.isValid()) {
        FLOG_WARNING << "setting got an invalid value" << objOf(this) << flog::field("key", _key)
                     << flog::field("type", _type);
    }
    // Compared with the effective value, not the stored one: with a default of 5 and nothing
    // stored, setting 5 stores it but emits nothing.
    const QVariant previousEffective = this->value();
    _value = converted;
    if (!sameValue(_value, previousEffective))
        emit valueChanged(_value);
}

void Setting::reset()
{
    if (!_value.isValid())
        return;
    // An invalid variant marks that nothing is stored. The signal follows even if the stored value
    // was equal to the default.
    _value = QVariant();
    emit valueChanged(_defaultValue);
}

void Setting::updateReadiness()
{
    // Works as a latch: once ready, later changes return here, so readyChanged is emitted from
    // this place a single time.
    if (_ready || _key.isEmpty() || _type == Invalid || value().isNull())
        return;
    _ready = true;
    emit readyChanged(_ready);
}
