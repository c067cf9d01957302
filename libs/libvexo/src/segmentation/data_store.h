#pragma once

// A pool of owned heap objects, used from one thread at a time: take() hands out the last one
// (or a new default-constructed one when empty), push() gives one back.

#include <list>
#include <memory>

#include "core/flog.h"

template <typename T> class DataStore {
public:
    void push(std::unique_ptr<T> object)
    {
        if (!object) {
            FLOG_CRITICAL << "Tried to push nullptr" << flog::objField(static_cast<const void*>(this));
            return;
        }
        _objects.push_back(std::move(object));
    }

    std::unique_ptr<T> take()
    {
        if (_objects.empty()) {
            return std::make_unique<T>();
        }
        std::unique_ptr<T> object = std::move(_objects.back());
        _objects.pop_back();
        return object;
    }

    std::list<std::unique_ptr<T>> takeMany(int count)
    {
        std::list<std::unique_ptr<T>> taken;
        for (int i = 0; i < count; ++i) {
            taken.push_back(take());
        }
        return taken;
    }

    void pushMany(std::list<std::unique_ptr<T>> objects)
    {
        for (auto& object : objects) {
            push(std::move(object));
        }
    }

    int size() const { return static_cast<int>(_objects.size()); }

private:
    std::list<std::unique_ptr<T>> _objects;
};
