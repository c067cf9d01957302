/*
 * Spreads video decoders over a fixed set of shared threads and gives each encoder a thread of its
 * own. A codec object is moved to its thread, and its destroyed signal later ends that thread,
 * directly for an encoder and through a count for decoders. A finished thread deletes itself
 * through deleteLater. The most recently built manager is reachable through an atomic pointer.
 */
#include "video/video_thread_manager.h"

#include <atomic>

#include "video/video_threads.h"

namespace {

std::atomic<VideoThreadManager*> currentInstance { nullptr };

// A thread still running when its owner goes (only when shutdown did not wait for it) is ended
// here rather than destroyed while it runs.
void endThread(QThread* thread)
{
    if (thread && thread->isRunning()) {
        thread->quit();
        thread->wait();
    }
}

} // namespace

DecoderThread::DecoderThread(ShutdownRegistry& registry)
    : QObject(nullptr)
    , _monitor(registry, this)
{
}

DecoderThread::~DecoderThread()
{
    endThread(_thread);
}

void DecoderThread::addDecoder(QObject* decoder)
{
    // The thread is made on demand, so a holder whose last decoder has gone starts a fresh one
    // here.
    if (!_thread) {
        _thread = new QThread(this);
        _thread->setObjectName(QStringLiteral("DecoderThread"));
        connect(_thread, &QThread::finished, _thread, &QObject::deleteLater);
        _monitor.add(_thread);
        videothreads::start(*_thread, QThread::NormalPriority);
    }
    ++_decoderCount;
    decoder->moveToThread(_thread);
    // A decoder destroyed on its worker thread has this slot queued to the holder's own thread, so
    // the count is not changed from the worker.
    connect(decoder, &QObject::destroyed, this, &DecoderThread::removeDecoder);
}

void DecoderThread::removeDecoder(QObject*)
{
    if (--_decoderCount == 0 && _thread) {
        _thread->quit();
        _thread = nullptr;
    }
}

VideoThreadManager::VideoThreadManager(
    ShutdownRegistry& registry, QObject* parent, std::optional<int> coreCount)
    : QObject(parent)
    , _monitor(registry, this)
{
    const int cores = coreCount.value_or(QThread::idealThreadCount());
    // With 8 cores this gives 6 holders; with 1 or 2 it still gives 1, which assignDecoderToThread
    // needs to have something to choose.
    const int holders = std::max(cores - 2, 1);
    for (int i = 0; i < holders; ++i) {
        _decoderThreads.append(new DecoderThread(registry));
    }
    currentInstance.store(this);
}

VideoThreadManager::~VideoThreadManager()
{
    qDeleteAll(_decoderThreads);
    _decoderThreads.clear();
    VideoThreadManager* self = this;
    // Clears the pointer only if it still names this manager, so a manager built later stays
    // registered.
    currentInstance.compare_exchange_strong(self, nullptr);
    for (QThread* thread : findChildren<QThread*>(QString(), Qt::FindDirectChildrenOnly)) {
        endThread(thread);
    }
}

VideoThreadManager* VideoThreadManager::instance()
{
    return currentInstance.load();
}

void VideoThreadManager::assignDecoderToThread(QObject* decoder)
{
    DecoderThread* chosen = nullptr;
    for (DecoderThread* holder : _decoderThreads) {
        // The strict comparison gives ties to the earliest holder: counts of 1, 0, 0 choose the
        // second.
        if (!chosen || holder->decoderCount() < chosen->decoderCount()) {
            chosen = holder;
        }
    }
    chosen->addDecoder(decoder);
}

void VideoThreadManager::assignEncoderToThread(QObject* encoder)
{
    auto* thread = new QThread(this);
    thread->setObjectName(QStringLiteral("EncodingThread"));
    encoder->moveToThread(thread);
    connect(encoder, &QObject::destroyed, thread, &QThread::quit);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    _monitor.add(thread);
    videothreads::start(*thread, QThread::HighPriority);
}
