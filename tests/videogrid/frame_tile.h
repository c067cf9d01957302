/*
 * Shows the newest valid frame of a video source as a Quick item. Setting a source drops the old
 * one's connections and picture, follows the new one's frame signal and takes its current frame at
 * once. Each valid frame is converted to an image, counted and followed by update(), so that a
 * later paint() draws it.
 */
#pragma once

// The test's video tile for grid delegates.

#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QQuickPaintedItem>

#include "video/video_data_converter.h"
#include "video/video_frame_source.h"

// A tile's picture: the latest frame of its source, stretched over the tile; black without one.
class FrameTile : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(QObject* source READ source WRITE setSource NOTIFY sourceChanged)

public:
    explicit FrameTile(QQuickItem* parent = nullptr)
        : QQuickPaintedItem(parent)
    {
        setFillColor(Qt::black);
    }

    QObject* source() const { return _source; }
    void setSource(QObject* source)
    {
        if (source == _source) {
            return;
        }
        if (_source) {
            disconnect(_source, nullptr, this, nullptr);
        }
        // Any other kind of object casts to null and leaves the tile black.
        _source = qobject_cast<VideoFrameSource*>(source);
        _image = QImage();
        if (_source) {
            connect(_source, &VideoFrameSource::videoFrameChanged, this, &FrameTile::show);
            show(_source->videoFrame());
        }
        update();
        emit sourceChanged();
    }

    // Counts over all sources: setSource does not reset it.
    int framesShown() const { return _frames; }

    void paint(QPainter* painter) override
    {
        if (!_image.isNull()) {
            painter->drawImage(boundingRect(), _image);
        }
    }

signals:
    void sourceChanged();

private:
    void show(const QVideoFrame& frame)
    {
        // An invalid frame keeps the last picture and the count.
        if (!frame.isValid()) {
            return;
        }
        _converter.convert(frame, {});
        _image = _converter.toImage();
        ++_frames;
        update();
    }

    // Becomes null by itself when the source is destroyed.
    QPointer<VideoFrameSource> _source;
    VideoDataConverter _converter;
    QImage _image;
    int _frames = 0;
};
