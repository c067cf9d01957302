#pragma once

// Small builders shared by the room-state tests.

#include <memory>
#include <ostream>

#include <QCoreApplication>
#include <QLocale>
#include <QString>
#include <QStringList>

#include "roomstate/user_info.h"
#include "shutdown/shutdown_handler.h"

// Readable failure messages for Qt strings.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList& list, std::ostream* out)
{
    *out << '[' << list.join(QStringLiteral(", ")).toStdString() << ']';
}

inline UserInfo makeUser(
    const QString& id, const QString& name = QString(), const QString& subroomId = QString())
{
    UserInfo info;
    info.id = id;
    info.name = name.isEmpty() ? id : name;
    info.subroomId = subroomId;
    info.state = UserState::Connected;
    info.audioAllowed = true;
    info.videoAllowed = true;
    return info;
}

// Runs posted events (deferred deletions included) until none are left.
inline void drainEvents()
{
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// Locale-aware comparison follows the default locale; the test runner's C locale would compare
// by code point.
class ScopedLocale {
public:
    explicit ScopedLocale(const QLocale& locale)
        : _previous(QLocale())
    {
        QLocale::setDefault(locale);
    }
    ~ScopedLocale() { QLocale::setDefault(_previous); }

private:
    QLocale _previous;
};

// A shutdown registry for the models that watch the application's shutdown.
struct TestShutdown {
    ShutdownHandler handler { nullptr };
    ShutdownRegistry* registry() { return &handler.registry(); }
};
