#pragma once

// Runs a function on the thread of a QObject (a server's worker) and waits for its result; on
// that thread itself it runs at once.

#include <chrono>
#include <future>
#include <memory>
#include <optional>

#include <QObject>
#include <QThread>

namespace localplatform {

// Queues `f` to the thread of `context`; the future holds its result.
template <typename F> auto postToThread(QObject* context, F f) -> std::future<decltype(f())>
{
    auto promise = std::make_shared<std::promise<decltype(f())>>();
    auto future = promise->get_future();
    QMetaObject::invokeMethod(context, [promise, f]() mutable { promise->set_value(f()); }, Qt::QueuedConnection);
    return future;
}

template <typename F> auto callOnThread(QObject* context, F f) -> decltype(f())
{
    if (QThread::currentThread() == context->thread()) {
        return f();
    }
    return postToThread(context, std::move(f)).get();
}

// The same, waiting at most `wait`: nothing when the thread did not answer in time, or when the
// queued call was dropped unrun (its object went first).
template <typename F>
auto callOnThreadFor(QObject* context, F f, std::chrono::milliseconds wait) -> std::optional<decltype(f())>
{
    if (QThread::currentThread() == context->thread()) {
        return f();
    }
    auto future = postToThread(context, std::move(f));
    if (future.wait_for(wait) != std::future_status::ready) {
        return std::nullopt;
    }
    try {
        return future.get();
    } catch (const std::future_error&) {
        return std::nullopt;
    }
}

} // namespace localplatform
