#pragma once

// One named, typed value of the client's local configuration. A Setting converts what it is given
// to its type, refuses what does not fit (with a log record), and reports changes of its effective
// value; a DynSettings loads and saves it.

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVariant>

class Setting : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString key READ key WRITE setKey NOTIFY keyChanged)
    Q_PROPERTY(Type type READ type WRITE setType NOTIFY typeChanged)
    Q_PROPERTY(QVariant value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(QVariant defaultValue READ defaultValue WRITE setDefaultValue NOTIFY defaultValueChanged)
    Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)

public:
    enum Type {
        Invalid = 0,
        Bool = 1,
        Int = 2,
        UInt = 3,
        Double = 4,
        Point = 5,
        PointF = 6,
        Size = 7,
        SizeF = 8,
        Rect = 9,
        RectF = 10,
        String = 11,
        StringList = 12,
        List = 13,
    };
    Q_ENUM(Type)

    explicit Setting(QObject* parent = nullptr);
    Setting(const QString& key, Type type, QObject* parent = nullptr);
    Setting(const QString& key, Type type, const QVariant& defaultValue, QObject* parent = nullptr);

    QString key() const { return _key; }
    Type type() const { return _type; }
    // The effective value: the stored value unless it is null, else the default.
    QVariant value() const;
    QVariant defaultValue() const { return _defaultValue; }
    bool ready() const { return _ready; }

    void setKey(const QString& key);
    void setType(Type type);
    void setValue(const QVariant& value);
    void setDefaultValue(const QVariant& value);

    Q_INVOKABLE void reset();

    // The Qt value type of a Setting type (an invalid meta-type for Invalid).
    static QMetaType metaTypeOf(Type type);
    // "Setting[key=..,type=..,value=..,defaultValue=..]", or "Setting[nullptr]".
    static std::string logForm(const Setting* setting);
    // Qt compares a typed null equal to its type's zero value (a null bool equals false); a
    // Setting counts the null state in, so that a default of false, 0 or "" is a real default and
    // a user's false, 0 or "" differs from no default at all.
    static bool isSameValue(const QVariant& a, const QVariant& b);

signals:
    void keyChanged(QString key);
    void typeChanged(Setting::Type type);
    void valueChanged(QVariant value);
    void defaultValueChanged(QVariant value);
    void readyChanged(bool ready);

private slots:
    void updateReadiness();

private:
    void connectReadiness();
    bool convertsToType(const QVariant& value, QVariant* converted) const;

    QString _key;
    Type _type = Invalid;
    QVariant _value;
    QVariant _defaultValue;
    bool _ready = false;
};
