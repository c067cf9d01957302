#pragma once

// The threads of the video codecs: a fixed pool of decoder-thread holders, each starting its
// "DecoderThread" for its first decoder and ending it with its last, and one "EncodingThread"
// per encoder, ended with it. Every thread is tracked by a shutdown monitor.

#include <optional>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QThread>

#include "shutdown/shutdown_handler.h"

class DecoderThread : public QObject {
    Q_OBJECT

public:
    explicit DecoderThread(ShutdownRegistry& registry);
    ~DecoderThread() override;

    int decoderCount() const { return _decoderCount; }
    QThread* thread() const { return _thread; }
    void addDecoder(QObject* decoder);

private slots:
    void removeDecoder(QObject*);

private:
    ShutdownMonitor _monitor;
    QPointer<QThread> _thread;
    int _decoderCount = 0;
};

class VideoThreadManager : public QObject {
    Q_OBJECT

public:
    // `coreCount` stands in for the ideal thread count (tests); the pool holds max(cores - 2, 1).
    VideoThreadManager(
        ShutdownRegistry& registry, QObject* parent, std::optional<int> coreCount = std::nullopt);
    ~VideoThreadManager() override;

    static VideoThreadManager* instance();

    void assignDecoderToThread(QObject* decoder);
    void assignEncoderToThread(QObject* encoder);

    const QList<DecoderThread*>& decoderThreads() const { return _decoderThreads; }

private:
    ShutdownMonitor _monitor;
    QList<DecoderThread*> _decoderThreads;
};
