#pragma once

// Plays a folder of still images as a camera would, as a sequence recorded at 30 frames per
// second. A loader fills a memory buffer on its own thread so that disk reads stay off the
// capture timer; with a buffer size of 0 each frame is read from disk on the capture thread.

#include <QImage>
#include <QList>
#include <QStringList>
#include <QThread>

#include "video/capture_device_base.h"

class FileSourceCaptureLoaderWorker : public QObject {
    Q_OBJECT

public slots:
    void loadImage(QString filename);

signals:
    void imageLoaded(QImage image);
    void imageLoadFailed(QString filepath);
};

class FileSourceCaptureLoader : public QObject {
    Q_OBJECT

public:
    FileSourceCaptureLoader(const QString& folder, quint64 maxBufferSize, QObject* parent = nullptr);
    ~FileSourceCaptureLoader() override;

    QImage nextImage();
    void scheduleNextLoad();
    bool isLoading() const { return _loading; }
    const QStringList& files() const { return _files; }

public slots:
    void resizeBuffer(qulonglong newSize);
    void updateFakeFps(int fps);

signals:
    void progress(
        int filesInBuffer, qulonglong bytesInBuffer, int filesInDirectory, qulonglong maxBufferSize);
    void bufferFull();
    void done();
    void error(QString message);
    void nextImageReadyToBeLoaded(QString filename);

private slots:
    void onWorkerLoadedImage(QImage image);
    void onWorkerLoadFailed(QString filename);

private:
    QString pathOf(int index) const;
    int advance();
    QImage loadNextImageSynchronously();
    void reportNoImages();

    QString _imageFolder;
    quint64 _maxBufferSize;
    quint64 _bytesInBuffer = 0;
    QStringList _files;
    int _nextFileIndex = 0;
    int _currentImageIndex = 0;
    QThread _loaderThread;
    FileSourceCaptureLoaderWorker* _worker;
    bool _loading = false;
    QList<QImage> _buffer;
    double _step = 1.0;
    double _stepRemainder = 0.0;
};

class FileSourceCapture : public CaptureDeviceBase {
    Q_OBJECT

public:
    FileSourceCapture(const QString& folder, quint64 maxBufferSize);

    const QImage& progressPicture() const { return _progressPicture; }

public slots:
    bool captureFrame(VideoDataConverter& capturedData) override;
    void resizeBuffer(qulonglong newSize);

signals:
    void allImagesInBuffer();

private slots:
    void onLoaderError(QString error);
    void onLoaderProgress(
        int filesInBuffer, qulonglong bytesInBuffer, int filesInDirectory, qulonglong maxBufferSize);

private:
    FileSourceCaptureLoader _loader;
    QImage _progressPicture;
};
