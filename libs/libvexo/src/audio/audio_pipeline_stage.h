#pragma once

// The points of the microphone chain, for the user interface to list, name, describe and pick
// as the monitor stage.

#include <QObject>
#include <QString>
#include <QVariantList>

class AudioPipelineStage : public QObject {
    Q_OBJECT
public:
    enum Type {
        None = 0,
        Raw = 1,
        WebRTCAudioProcessor = 2,
        RNNoise = 3,
        LevelAttenuation = 4,
        SpeechBuffer = 5,
        PostProcessing = 6,
    };
    Q_ENUM(Type)

    using QObject::QObject;

    Q_INVOKABLE static QVariantList allStages();
    Q_INVOKABLE static QString toString(AudioPipelineStage::Type stage);
    Q_INVOKABLE static QString description(AudioPipelineStage::Type stage);
};
