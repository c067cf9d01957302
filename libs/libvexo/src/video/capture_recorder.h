#pragma once

// Writes the raw frames of a capture device as numbered PNG files, one folder per session: frames
// wait in memory and a worker on its own thread saves them one at a time.

#include <QList>
#include <QObject>
#include <QPair>
#include <QThread>
#include <QVideoFrame>

#include "video/video_data_converter.h"

class CaptureRecorderWorker : public QObject {
    Q_OBJECT

public:
    explicit CaptureRecorderWorker(QString baseFolder, QObject* parent = nullptr);

public slots:
    void saveFrame(QVideoFrame vf, VideoFrameTransforms frameTransforms, QString filename);

signals:
    void frameSaved(QString filepath);
    void frameSaveFailed();

private:
    QString _baseFolder;
    QString _sessionFolder;
};

class CaptureRecorder : public QObject {
    Q_OBJECT

public:
    // Frames that may wait for the worker; while this many wait, arriving frames are dropped
    // (a 1080p frame is about 3 MB and PNG writes are slower than capture).
    static constexpr int maxBufferedFrames = 30;

    explicit CaptureRecorder(QString baseFolder, QObject* parent = nullptr);
    ~CaptureRecorder() override;

    int framesInBuffer() const { return static_cast<int>(_buffer.size()); }
    // A frame is with the worker and its answer has not come yet.
    bool isSaving() const { return _saving; }

public slots:
    void recordFrame(QVideoFrame vf, VideoFrameTransforms frameTransforms);

signals:
    void nextFrameReadyToBeSaved(QVideoFrame vf, VideoFrameTransforms frameTransforms, QString filename);
    void frameRecorded(QString filepath);
    void framesInBufferChanged(int framesInBuffer);

private slots:
    void saveNextFrameToDisk();
    void onWorkerSavedFrame(QString filename);
    void abortSession();

private:
    void reportDroppedFrames();

    QList<QPair<QVideoFrame, VideoFrameTransforms>> _buffer;
    int _frameCounter = 0;
    QThread _workerThread;
    CaptureRecorderWorker* _worker;
    bool _saving = false;
    int _droppedFrames = 0;
};
