#pragma once

// Sets (or, with no value or a null QByteArray, unsets) an environment variable for one scope and
// puts the old state back when the scope ends.

#include <optional>

#include <QByteArray>
#include <QtGlobal>

class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::optional<QByteArray>& value)
        : _name(name)
        , _had(qEnvironmentVariableIsSet(name))
        , _old(qgetenv(name))
    {
        set(!value || value->isNull(), value.value_or(QByteArray()));
    }
    ~ScopedEnv() { set(!_had, _old); }

    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    void set(bool unset, const QByteArray& value)
    {
        if (unset) {
            qunsetenv(_name);
        } else {
            qputenv(_name, value);
        }
    }

    const char* _name;
    bool _had;
    QByteArray _old;
};
