/*
 * Turns tags and fields collected from QML into sample points. Children arrive through the list
 * property's callbacks, which go to the virtual append(), so that EventMetrics can pick out its
 * fields before the base class stores the object and picks out tags. createSamplePoint() then
 * reads the current names and values, builds both maps and emits samplePoint, which setReceiver()
 * has wired to the receiver. A field can start the same path itself when its value changes.
 */
#include "appservices/metrics_elements.h"

#include <QStringList>

#include "core/flog.h"

namespace metrics {

MetricsTag::MetricsTag(QObject* parent)
    : QObject(parent)
{
}

MetricsTag::~MetricsTag() = default;

void MetricsTag::setName(const QString& name)
{
    if (name != _name) {
        _name = name;
        emit nameChanged(_name);
    }
}

void MetricsTag::setValue(const QString& value)
{
    if (value != _value) {
        _value = value;
        emit valueChanged(_value);
    }
}

MetricsField::MetricsField(QObject* parent)
    : QObject(parent)
{
}

MetricsField::~MetricsField() = default;

void MetricsField::setName(const QString& name)
{
    if (name != _name) {
        _name = name;
        emit nameChanged(_name);
    }
}

void MetricsField::setValue(const QVariant& value)
{
    // An equal value ends here, so it forces no sample either.
    if (value == _value) {
        return;
    }
    _value = value;
    emit valueChanged(_value);
    // Comes after the value is stored, because createSamplePoint() reads it back through value().
    if (_forceSampleOnChange) {
        emit forceSamplePoint();
    }
}

void MetricsField::setForceSampleOnChange(bool force)
{
    if (force != _forceSampleOnChange) {
        _forceSampleOnChange = force;
        emit forceSampleOnChangeChanged(force);
    }
}

MetricsTagCollector::MetricsTagCollector(QObject* parent)
    : QObject(parent)
{
}

MetricsTagCollector::~MetricsTagCollector() = default;

QQmlListProperty<QObject> MetricsTagCollector::data()
{
    return QQmlListProperty<QObject>(
        this, nullptr,
        [](QQmlListProperty<QObject>* list, QObject* object) {
            // Goes through the virtual append() and not straight to _data; otherwise fields
            // declared in QML would never reach EventMetrics::append().
            static_cast<MetricsTagCollector*>(list->object)->append(object);
        },
        [](QQmlListProperty<QObject>* list) {
            return static_cast<MetricsTagCollector*>(list->object)->_data.size();
        },
        [](QQmlListProperty<QObject>* list, qsizetype index) {
            // value() yields a null pointer for an index out of range, where at() would assert.
            return static_cast<MetricsTagCollector*>(list->object)->_data.value(index);
        },
        [](QQmlListProperty<QObject>* list) { static_cast<MetricsTagCollector*>(list->object)->clear(); });
}

void MetricsTagCollector::append(QObject* object)
{
    _data.append(object);
    // Objects of other types stay in _data only and have no effect on tagMap().
    if (auto* tag = qobject_cast<MetricsTag*>(object)) {
        _tags.append(tag);
    }
    emit dataChanged();
}

void MetricsTagCollector::clear()
{
    _data.clear();
    _tags.clear();
    emit dataChanged();
}

TagMap MetricsTagCollector::tagMap() const
{
    TagMap tags;
    for (const MetricsTag* tag : _tags) {
        // insert() replaces, so of two tags with the same name the later one wins.
        tags.insert(tag->name(), tag->value());
    }
    return tags;
}

MetricsReceiver::MetricsReceiver(QObject* parent)
    : MetricsTagCollector(parent)
{
}

MetricsReceiver::~MetricsReceiver() = default;

// The base receiver drops the sample. The connection in setReceiver() still reaches an override,
// since a call through a pointer to a virtual member dispatches dynamically.
void MetricsReceiver::processSamplePoint(QString, TagMap, FieldMap) { }

EventMetrics::EventMetrics(QObject* parent)
    : MetricsTagCollector(parent)
{
}

EventMetrics::~EventMetrics() = default;

void EventMetrics::setMeasurement(const QString& measurement)
{
    if (measurement != _measurement) {
        _measurement = measurement;
        emit measurementChanged(_measurement);
    }
}

void EventMetrics::setReceiver(MetricsReceiver* receiver)
{
    if (receiver == _receiver) {
        return;
    }
    if (_receiver) {
        // Without this the former receiver would go on getting samples next to the new one.
        disconnect(this, nullptr, _receiver, nullptr);
    }
    _receiver = receiver;
    if (_receiver) {
        connect(this, &EventMetrics::samplePoint, _receiver, &MetricsReceiver::processSamplePoint);
    }
    emit receiverChanged(_receiver);
}

void EventMetrics::append(QObject* object)
{
    // The field is listed and connected before the base call emits dataChanged, so a handler of
    // that signal already sees it in fieldMap().
    if (auto* field = qobject_cast<MetricsField*>(object)) {
        _fields.append(field);
        connect(field, &MetricsField::forceSamplePoint, this, &EventMetrics::createSamplePoint);
    }
    MetricsTagCollector::append(object);
}

void EventMetrics::clear()
{
    for (MetricsField* field : std::as_const(_fields)) {
        // A field dropped from the list may live on; once disconnected, its changes no longer
        // trigger samples here.
        disconnect(field, nullptr, this, nullptr);
    }
    _fields.clear();
    MetricsTagCollector::clear();
}

FieldMap EventMetrics::fieldMap() const
{
    const FieldMap extra = extraFields();
    if (_fields.isEmpty()) {
        return extra; // shared, not copied
    }
    FieldMap fields;
    for (const MetricsField* field : _fields) {
        fields.insert(field->name(), field->value());
    }
    // Extras go in last and replace fields of the same name: a field count = 1 and an extra count
    // = 5 give count = 5.
    for (auto it = extra.cbegin(); it != extra.cend(); ++it) {
        fields.insert(it.key(), it.value());
    }
    return fields;
}

void EventMetrics::createSamplePoint()
{
    // A sample needs a measurement name and at least one field; tags may be missing. If either is
    // lacking, a warning is logged and nothing is emitted.
    if (_measurement.isEmpty()) {
        FLOG_WARNING << "cannot create sample point because measurement name is empty"
                     << flog::field("obj", this);
        return;
    }
    const FieldMap fields = fieldMap();
    if (fields.isEmpty()) {
        FLOG_WARNING << "no MetricFields found on Metric" << flog::field("tags", formatTags(tagMap()))
                     << flog::field("measurement", _measurement);
        return;
    }
    emit samplePoint(_measurement, tagMap(), fields);
}

QString formatTags(const TagMap& tags)
{
    QStringList items;
    for (auto it = tags.cbegin(); it != tags.cend(); ++it) {
        // Names and values go in unescaped. Tags a = 1 and b = 2 give [{a:1},{b:2}]; an empty map
        // gives [].
        items << QLatin1Char('{') + it.key() + QLatin1Char(':') + it.value() + QLatin1Char('}');
    }
    return QLatin1Char('[') + items.join(QLatin1Char(',')) + QLatin1Char(']');
}

} // namespace metrics
