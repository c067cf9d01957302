#pragma once

// Runs a function on the thread of a QObject (a server's worker) and waits for its result; on
// that thread itself it runs at once.

#include <future>
#include <memory>

#include <QObject>
#include <QThread>

namespace localplatform {

template <typename F> auto callOnThread(QObject* context, F f) -> decltype(f())
{
    using R = decltype(f());
    if (QThread::currentThread() == context->thread()) {
        return f();
    }
    auto promise = std::make_shared<std::promise<R>>();
    auto future = promise->get_future();
    QMetaObject::invokeMethod(context, [promise, f]() mutable { promise->set_value(f()); }, Qt::QueuedConnection);
    return future.get();
}

} // namespace localplatform
