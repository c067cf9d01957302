/*
 * Counts demand and announces only the crossings between zero and one. A guard turns its pointer
 * into one held reference, taken when it is pointed at a counter and given back when it is
 * repointed or destroyed.
 */
#include "service/ref_counter.h"

#include "core/flog.h"

RefCounter::RefCounter(QObject* parent)
    : QObject(parent)
{
}

void RefCounter::incCounter()
{
    // The test sees the old count: 0 to 1 emits, 1 to 2 stays silent. Listeners already find the
    // new count.
    if (_count++ == 0) {
        emit isZeroChanged(false);
    }
}

void RefCounter::decCounter()
{
    if (_count > 0) {
        if (_count-- == 1) {
            emit isZeroChanged(true);
        }
        return;
    }
    FLOG_ERROR << flog::objField(this) << "trying to decrement a refCounter that is already zero";
}

RefCounterScopedGuard::RefCounterScopedGuard(QObject* parent)
    : QObject(parent)
{
}

RefCounterScopedGuard::RefCounterScopedGuard(RefCounter* refCounter, QObject* parent)
    : QObject(parent)
{
    setRefCounter(refCounter);
}

RefCounterScopedGuard::~RefCounterScopedGuard()
{
    if (_refCounter) {
        _refCounter->decCounter();
        disconnect(_refCounter, nullptr, this, nullptr);
        _refCounter = nullptr;
        emit refCounterChanged();
    }
}

void RefCounterScopedGuard::setRefCounter(RefCounter* refCounter)
{
    if (refCounter == _refCounter) {
        return;
    }
    if (_refCounter) {
        _refCounter->decCounter();
        disconnect(_refCounter, nullptr, this, nullptr);
    }
    _refCounter = refCounter;
    if (_refCounter) {
        _refCounter->incCounter();
        // The counter may go first; clearing the raw pointer keeps the destructor from calling
        // decCounter() on a dead object.
        connect(_refCounter, &QObject::destroyed, this, [this] {
            _refCounter = nullptr;
            emit refCounterChanged();
        });
    }
    emit refCounterChanged();
}
