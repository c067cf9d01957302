#pragma once

// Lets a slow consumer skip the frames that queued up behind it: every push replaces the pending
// frame, and the queued processing step always takes the newest. pushFrame and the processing
// run on the eliminator's thread (connect producers with an automatic connection).

#include <functional>

#include <QObject>
#include <QVideoFrame>

class VideoFrameQueueEliminator : public QObject {
    Q_OBJECT

public:
    using ProcessFunction = std::function<void(const QVideoFrame&)>;

    explicit VideoFrameQueueEliminator(QObject* parent = nullptr);

    void setProcessFunction(ProcessFunction function) { _process = std::move(function); }
    void pushFrame(const QVideoFrame& frame);

signals:
    void readyToProcess();

private:
    void processPending();

    ProcessFunction _process;
    QVideoFrame _pending;
};
