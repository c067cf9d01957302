#pragma once

// Keeps one property of one object equal to one property of another, in both directions: a change
// on either side is converted to the other side's type and written there. Writing only values that
// differ is what stops the echo. When the two sides are (re)connected, the side named by
// initialValue wins. Created from QML, the binding waits for its document to be complete before it
// connects, so that the order in which QML assigns its properties cannot copy the wrong way.

#include <QMetaMethod>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>

class TwoWayBinding : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(InitialTarget initialValue READ initialValue WRITE setInitialValue NOTIFY initialValueChanged)
    Q_PROPERTY(QObject* leftTarget READ leftTarget WRITE setLeftTarget NOTIFY leftTargetChanged)
    Q_PROPERTY(QString leftProperty READ leftProperty WRITE setLeftProperty NOTIFY leftPropertyChanged)
    Q_PROPERTY(QObject* rightTarget READ rightTarget WRITE setRightTarget NOTIFY rightTargetChanged)
    Q_PROPERTY(QString rightProperty READ rightProperty WRITE setRightProperty NOTIFY rightPropertyChanged)

public:
    enum InitialTarget {
        LeftTarget = 0,
        RightTarget = 1,
    };
    Q_ENUM(InitialTarget)

    explicit TwoWayBinding(QObject* parent = nullptr);

    bool enabled() const { return _enabled; }
    InitialTarget initialValue() const { return _initialValue; }
    QObject* leftTarget() const { return _leftTarget; }
    QString leftProperty() const { return _leftProperty; }
    QObject* rightTarget() const { return _rightTarget; }
    QString rightProperty() const { return _rightProperty; }

    void setEnabled(bool enabled);
    void setInitialValue(InitialTarget initialValue);
    void setLeftTarget(QObject* target);
    void setLeftProperty(const QString& property);
    void setRightTarget(QObject* target);
    void setRightProperty(const QString& property);

    void classBegin() override;
    void componentComplete() override;

signals:
    void enabledChanged();
    void initialValueChanged();
    void leftTargetChanged();
    void leftPropertyChanged();
    void rightTargetChanged();
    void rightPropertyChanged();

private slots:
    void updateConnections();
    void assignInitialValue();
    void onLeftPropertyValueChanged();
    void onRightPropertyValueChanged();

private:
    QMetaMethod ownSlot(const char* signature);
    QMetaMethod notifySignal(QObject* target, const QString& property) const;
    bool copyValue(QObject* source, const QString& sourceProperty, QObject* destination,
        const QString& destinationProperty);
    QMetaObject::Connection watchTarget(QObject* target, void (TwoWayBinding::*changed)());

    bool _enabled = true;
    InitialTarget _initialValue = LeftTarget;
    // Guarded: a target destroyed while still named here reads as null and is never written.
    QPointer<QObject> _leftTarget;
    QString _leftProperty;
    QMetaObject::Connection _leftConnection;
    QMetaObject::Connection _leftWatch;
    QPointer<QObject> _rightTarget;
    QString _rightProperty;
    QMetaObject::Connection _rightConnection;
    QMetaObject::Connection _rightWatch;
    QMetaMethod _leftSlot;
    QMetaMethod _rightSlot;
    // False between classBegin and componentComplete while QML is still building the object.
    bool _complete = true;
};
