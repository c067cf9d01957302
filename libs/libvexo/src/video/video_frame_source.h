#pragma once

// The two ends of every picture path: a source holds the latest frame and announces each new
// one; a sink is bound to at most one source and receives its frames. Frames cross threads only
// as arguments of videoFrameChanged (implicitly shared, so no pixels are copied).

#include <QObject>
#include <QSize>
#include <QVideoFrame>

class VideoFrameSource : public QObject {
    Q_OBJECT
    Q_PROPERTY(QSize videoSize READ videoSize NOTIFY videoSizeChanged)

public:
    explicit VideoFrameSource(QObject* parent = nullptr);

    // Makes `frame` the current one; announces a size change first, then always the frame (an
    // empty one and a repeated one too).
    void setVideoFrame(const QVideoFrame& frame);

    const QVideoFrame& videoFrame() const { return _frame; }
    // The current frame's size; -1 x -1 while it is empty.
    QSize videoSize() const;

signals:
    void videoFrameChanged(QVideoFrame videoFrame);
    void videoSizeChanged(QSize videoSize);

private:
    QVideoFrame _frame;
};

class VideoFrameSink : public QObject {
    Q_OBJECT
    Q_PROPERTY(VideoFrameSource* videoSource READ videoSource WRITE setVideoSource NOTIFY videoSourceChanged)

public:
    explicit VideoFrameSink(QObject* parent = nullptr);

    VideoFrameSource* videoSource() const { return _source; }
    // Binds `source` (also when it is the one bound already); a valid current frame is delivered
    // at once, before videoSourceChanged.
    void setVideoSource(VideoFrameSource* source);

signals:
    void videoSourceChanged();

protected slots:
    virtual void onVideoFrameReceived(QVideoFrame videoFrame) = 0;

private slots:
    void onVideoSourceDestroyed(QObject* source);

private:
    VideoFrameSource* _source = nullptr;
};

// A sink that is a source as well: the base of filters in a chain. Each pipe decides what
// reaches `out`.
class VideoFramePipe : public VideoFrameSink {
    Q_OBJECT
    Q_PROPERTY(VideoFrameSource* out READ out CONSTANT)

public:
    explicit VideoFramePipe(QObject* parent = nullptr);

    VideoFrameSource* out() { return &_out; }

protected:
    VideoFrameSource _out;
};
