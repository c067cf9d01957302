#pragma once

// A demand count whose only visible state is whether it is zero, and the QML element that holds
// one reference on a counter for as long as it exists and points there.

#include <QObject>
#include <QPointer>

class RefCounter : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isZero READ isZero NOTIFY isZeroChanged)
public:
    explicit RefCounter(QObject* parent = nullptr);

    bool isZero() const { return _count == 0; }
    void incCounter();
    void decCounter();

signals:
    void isZeroChanged(bool isZero);

private:
    int _count = 0;
};

class RefCounterScopedGuard : public QObject {
    Q_OBJECT
    Q_PROPERTY(RefCounter* refCounter READ refCounter WRITE setRefCounter NOTIFY refCounterChanged)
public:
    explicit RefCounterScopedGuard(QObject* parent = nullptr);
    RefCounterScopedGuard(RefCounter* refCounter, QObject* parent);
    ~RefCounterScopedGuard() override;

    RefCounter* refCounter() const { return _refCounter; }
    void setRefCounter(RefCounter* refCounter);

signals:
    void refCounterChanged();

private:
    RefCounter* _refCounter = nullptr;
};
