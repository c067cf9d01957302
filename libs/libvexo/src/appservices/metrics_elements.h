/*
 * Defines the building blocks as a small hierarchy: a collector that sorts its QML children, with
 * a receiving and an emitting class derived from it. Subclasses hook in at append(), clear(),
 * extraFields(), createSamplePoint() and processSamplePoint(). The link between emitter and
 * receiver is a signal connection, so neither calls the other directly.
 */
#pragma once

// Metrics declared in QML: a metric names a measurement, holds child tags (name, text) and fields
// (name, any value) and, on demand, emits one sample point built from their current values to its
// receiver. Gauges and histograms (gauge_histogram_metrics.h) sample on their own.

#include <QList>
#include <QMap>
#include <QObject>
#include <QQmlListProperty>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace metrics {

using TagMap = QMap<QString, QString>;
using FieldMap = QVariantMap;

// Values are text only, unlike those of MetricsField. The collector reads both properties when a
// sample is built, so later changes need no new append().
class MetricsTag : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QString value READ value WRITE setValue NOTIFY valueChanged)
public:
    explicit MetricsTag(QObject* parent = nullptr);
    ~MetricsTag() override;
    QString name() const { return _name; }
    void setName(const QString& name);
    QString value() const { return _value; }
    void setValue(const QString& value);

signals:
    void nameChanged(QString name);
    void valueChanged(QString value);

private:
    QString _name;
    QString _value;
};

// Holds one measured value as a QVariant. It knows nothing of the metric it belongs to and asks
// for a sample by signal.
class MetricsField : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QVariant value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(bool forceSampleOnChange READ forceSampleOnChange WRITE setForceSampleOnChange NOTIFY
            forceSampleOnChangeChanged)
public:
    explicit MetricsField(QObject* parent = nullptr);
    ~MetricsField() override;
    QString name() const { return _name; }
    void setName(const QString& name);
    QVariant value() const { return _value; }
    void setValue(const QVariant& value);
    bool forceSampleOnChange() const { return _forceSampleOnChange; }
    void setForceSampleOnChange(bool force);

signals:
    void nameChanged(QString name);
    void valueChanged(QVariant value);
    void forceSampleOnChangeChanged(bool forceSample);
    // Carries no data; EventMetrics::append() connects it to createSamplePoint(), which collects
    // all the fields afresh.
    void forceSamplePoint();

private:
    QString _name;
    QVariant _value;
    // Off by default: a value change then waits for the next sample instead of causing one.
    bool _forceSampleOnChange = false;
};

// Collects the objects declared inside it in QML (its default property); keeps the tags apart.
class MetricsTagCollector : public QObject {
    Q_OBJECT
    Q_PROPERTY(QQmlListProperty<QObject> data READ data NOTIFY dataChanged)
    Q_CLASSINFO("DefaultProperty", "data")
public:
    explicit MetricsTagCollector(QObject* parent = nullptr);
    ~MetricsTagCollector() override;

    QQmlListProperty<QObject> data();
    const QList<QObject*>& dataList() const { return _data; }
    TagMap tagMap() const;

public slots:
    // An override has to call the base version, which alone fills the private lists and emits
    // dataChanged. The same goes for clear().
    virtual void append(QObject* object);
    virtual void clear();

signals:
    void dataChanged();

private:
    // Plain pointers, not owned: an object must stay alive for as long as it is listed, since
    // tagMap() follows the tag pointers.
    QList<QObject*> _data;
    // The subset of _data that are tags, in the same order; both lists are filled and emptied
    // together.
    QList<MetricsTag*> _tags;
};

// Target of sample points; derive from it and override processSamplePoint() to do something with
// them. It can hold tags of its own, which are not merged into incoming samples here.
class MetricsReceiver : public MetricsTagCollector {
    Q_OBJECT
public:
    explicit MetricsReceiver(QObject* parent = nullptr);
    ~MetricsReceiver() override;

public slots:
    // The map types carry their namespace because moc records parameter types as they are spelled.
    virtual void processSamplePoint(QString measurementName, metrics::TagMap tags, metrics::FieldMap fields);
};

class EventMetrics : public MetricsTagCollector {
    Q_OBJECT
    Q_PROPERTY(QString measurement READ measurement WRITE setMeasurement NOTIFY measurementChanged)
    Q_PROPERTY(metrics::MetricsReceiver* receiver READ receiver WRITE setReceiver NOTIFY receiverChanged)
public:
    explicit EventMetrics(QObject* parent = nullptr);
    ~EventMetrics() override;

    QString measurement() const { return _measurement; }
    void setMeasurement(const QString& measurement);
    MetricsReceiver* receiver() const { return _receiver; }
    void setReceiver(MetricsReceiver* receiver);

    void append(QObject* object) override;
    void clear() override;
    // Hook for values computed at sampling time; fieldMap() calls it once per run.
    virtual FieldMap extraFields() const { return {}; }
    FieldMap fieldMap() const;

public slots:
    virtual void createSamplePoint();

signals:
    void measurementChanged(QString measurement);
    void receiverChanged(metrics::MetricsReceiver* receiver);
    void samplePoint(QString measurement, metrics::TagMap tags, metrics::FieldMap fields);

private:
    QString _measurement;
    // Not owned; null means that samples are emitted without a receiver connected by
    // setReceiver().
    MetricsReceiver* _receiver = nullptr;
    QList<MetricsField*> _fields;
};

// "[{name:value},...]" in key order.
QString formatTags(const TagMap& tags);

} // namespace metrics
