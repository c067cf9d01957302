#pragma once

// A guarded pointer to an object that lives, and dies, on another thread.
//
// QPointer is only safe on its object's own thread: read elsewhere while the object is being
// destroyed, it still hands out the half-destroyed object for a moment. This pointer learns of the
// end from the object's destroyed signal, which sets an atomic flag any thread may read. Between
// those checks the object may still go: only dereference it while the test knows it is alive.

#include <QObject>

#include <atomic>
#include <memory>

template <typename T> class CrossThreadPointer {
public:
    CrossThreadPointer() = default;
    CrossThreadPointer(T* object) // NOLINT(google-explicit-constructor): stands in for QPointer
        : _object(object)
        , _gone(std::make_shared<std::atomic_bool>(object == nullptr))
    {
        if (object) {
            QObject::connect(object, &QObject::destroyed, [gone = _gone] { gone->store(true); });
        }
    }

    bool isNull() const { return _gone->load(); }
    T* data() const { return isNull() ? nullptr : _object; }
    operator T*() const { return data(); } // NOLINT(google-explicit-constructor)
    T* operator->() const { return data(); }

private:
    T* _object = nullptr;
    std::shared_ptr<std::atomic_bool> _gone = std::make_shared<std::atomic_bool>(true);
};
