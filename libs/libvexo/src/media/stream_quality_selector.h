#pragma once

// Turns the wishes of the views that show one participant (some want medium quality, some high)
// into the one quality its video downstream requests from the media server.

#include <QObject>
#include <QString>

#include "media/stream_enums.h"
#include "service/ref_counter.h"

class StreamQualitySelector : public QObject {
    Q_OBJECT
    Q_PROPERTY(RefCounter* mediumQualityRefCounter READ mediumQualityRefCounter CONSTANT)
    Q_PROPERTY(RefCounter* highQualityRefCounter READ highQualityRefCounter CONSTANT)
    Q_PROPERTY(StreamQuality::Type streamQuality READ streamQuality NOTIFY streamQualityChanged)
    Q_PROPERTY(QString debugName READ debugName NOTIFY debugNameChanged)

public:
    explicit StreamQualitySelector(QObject* parent = nullptr);

    RefCounter* mediumQualityRefCounter() { return &_mediumQualityRefCounter; }
    RefCounter* highQualityRefCounter() { return &_highQualityRefCounter; }
    StreamQuality::Type streamQuality() const { return _streamQuality; }
    // The debug menu shows and steps these; nothing is forced in this client.
    QString debugName() const { return QString(); }

signals:
    void streamQualityChanged(StreamQuality::Type quality);
    void debugNameChanged();

public slots:
    void debugNextForcedQuality() { }

private:
    void updateStreamQuality();

    RefCounter _mediumQualityRefCounter;
    RefCounter _highQualityRefCounter;
    StreamQuality::Type _streamQuality = StreamQuality::LowQuality;
};
