/*
 * Moves registered objects to one shared worker thread and counts how many are still alive. The
 * shutdown request and the destruction of each object both lead to checkForShutdown(), so the
 * thread is told to quit by whichever comes last. A thread that has finished is forgotten, and the
 * next registration starts another.
 */
#include "service/thread_delegator.h"

#include "core/flog.h"

ThreadDelegator::ThreadDelegator(ShutdownRegistry* registry, const QString& threadName, QObject* parent)
    : QObject(parent)
    , _monitor(*registry, this)
    , _threadName(threadName)
{
    connect(&_monitor, &ShutdownMonitor::shutdownRequested, this, [this] { checkForShutdown(); });
    FLOG_INFO << flog::objField(this) << "created new thread delegator" << flog::field("threadName", _threadName);
}

ThreadDelegator::~ThreadDelegator()
{
    FLOG_INFO << flog::objField(this) << "thread delegator destroyed" << flog::field("threadName", _threadName);
    if (_thread && _thread->isRunning()) {
        // Destroying a running thread aborts the process: end it first.
        _thread->quit();
        _thread->wait();
    }
}

void ThreadDelegator::registerObject(QObject* object)
{
    if (_monitor.isShuttingDown()) {
        FLOG_WARNING << flog::objField(this) << "registerObject called during shutdown";
        return;
    }
    _monitor.add(object);
    if (!_thread) {
        _thread = new QThread(this);
        QThread* thread = _thread;
        connect(thread, &QThread::finished, this, [this, thread] {
            thread->deleteLater();
            if (_thread == thread) {
                _thread = nullptr;
            }
        });
        _thread->setObjectName(_threadName);
        _thread->start(QThread::InheritPriority);
        // Qt accepts setPriority() only on a running thread and not with InheritPriority, hence
        // the call after start() and the test.
        if (_priority != QThread::InheritPriority) {
            _thread->setPriority(static_cast<QThread::Priority>(_priority));
        }
        _monitor.add(_thread);
    }
    // The destroyed signal comes from the worker thread and is queued to the delegator's thread,
    // so the count is lowered there and not on the worker.
    connect(object, &QObject::destroyed, this, &ThreadDelegator::onActiveObjectDestroyed);
    ++_activeObjectCount;
    object->moveToThread(_thread);
}

void ThreadDelegator::setPriority(int priority)
{
    // The value is kept even without a thread; registerObject() applies it when it starts one.
    _priority = priority;
    if (_thread && _thread->isRunning()) {
        _thread->setPriority(static_cast<QThread::Priority>(priority));
    }
}

void ThreadDelegator::onActiveObjectDestroyed()
{
    --_activeObjectCount;
    checkForShutdown();
}

void ThreadDelegator::checkForShutdown()
{
    // With two objects at shutdown, the first destruction takes the count from 2 to 1 and returns
    // here; the second reaches 0 and quits the thread.
    if (!_monitor.isShuttingDown() || _activeObjectCount >= 1) {
        return;
    }
    FLOG_DEBUG << flog::objField(this) << "no active objects left, shutting down thread delegator"
               << flog::field("threadName", _threadName);
    if (_thread && _thread->isRunning()) {
        _thread->quit();
    }
}
