#pragma once

// The sorted views of the device lists: the default-following entry first, then by name in the
// locale's order; and the outputs that have a matching input (their companion), so that a
// headset can be offered as one choice for both directions.

#include <QPointer>

#include "audio/audio_device_model.h"
#include "roomstate/sort_filter_proxy_model_with_size.h"

class AudioDeviceProxyModel : public SortFilterProxyModelWithSize {
    Q_OBJECT
public:
    explicit AudioDeviceProxyModel(QObject* parent = nullptr);
    ~AudioDeviceProxyModel() override;

    // Null or an AudioDeviceModel; any other model is refused with a log record.
    void setSourceModel(QAbstractItemModel* model) override;

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
    AudioDevice* deviceAt(const QModelIndex& sourceIndex) const;
};

class LinkedAudioDeviceProxyModel : public AudioDeviceProxyModel {
    Q_OBJECT
    Q_PROPERTY(AudioDeviceModel* outputDeviceModel READ outputDeviceModel WRITE setOutputDeviceModel NOTIFY
            outputDeviceModelChanged)
    Q_PROPERTY(AudioDeviceModel* inputDeviceModel READ inputDeviceModel WRITE setInputDeviceModel NOTIFY
            inputDeviceModelChanged)
public:
    explicit LinkedAudioDeviceProxyModel(QObject* parent = nullptr);
    ~LinkedAudioDeviceProxyModel() override;

    AudioDeviceModel* outputDeviceModel() const;
    void setOutputDeviceModel(AudioDeviceModel* model);
    AudioDeviceModel* inputDeviceModel() const { return _inputModel; }
    void setInputDeviceModel(AudioDeviceModel* model);
    // Always refused: the output model is set through outputDeviceModel.
    void setSourceModel(QAbstractItemModel* model) override;

    Q_INVOKABLE AudioDevice* getCompanionInputDevice(AudioDevice* audioDevice) const;

    // Whether a device name names a virtual device (a monitor, a loopback, HDMI, ...).
    static bool isVirtualDevice(const QString& name);
    // How well two device names pair, 0..1.
    static double companionScore(const QString& outputName, const QString& inputName);
    static double jaroSimilarity(const QString& s1, const QString& s2);

signals:
    void outputDeviceModelChanged();
    void inputDeviceModelChanged();
    void outputDeviceAdded(AudioDevice* device);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    QPointer<AudioDeviceModel> _inputModel;
};
