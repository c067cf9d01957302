#pragma once

// The process's registry of encoder profiles and bandwidth profiles, by name, filled from the
// built-in tables, and the holder of the user's bandwidth saving mode. The interface sets the mode
// here; the user stream reports it to the platform with every state update. Main thread only.

#include <memory>
#include <unordered_map>

#include <QByteArray>
#include <QObject>
#include <QString>

#include "media/bandwidth_profile.h"
#include "media/encoder_settings.h"

class BandwidthManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(Mode bandwidthSavingMode READ bandwidthSavingMode WRITE setBandwidthSavingMode NOTIFY
            bandwidthSavingModeChanged)

public:
    enum Mode : int {
        Invalid = 0, // no mode
        Normal = 1, // full bandwidth, the initial mode
        Reduced = 2,
        Minimum = 3,
    };
    Q_ENUM(Mode)

    explicit BandwidthManager(
        bool withoutBuiltInProfiles = false, Mode initialMode = Normal, QObject* parent = nullptr);
    ~BandwidthManager() override;

    static void addBuiltInEncoderProfiles(BandwidthManager* manager);
    static void addBuiltInBandwidthProfiles(BandwidthManager* manager);

    void addEncoderProfile(const QString& name, std::unique_ptr<EncoderProfile> profile);
    void addBandwidthProfile(const QString& name, std::unique_ptr<BandwidthProfile> profile);
    BandwidthProfile* bandwidthProfileByName(const QString& name) const;
    EncoderProfile* encoderProfileByName(const QString& name) const;

    // The step for a quality and participant count of a bandwidth profile; null after a warning
    // when any stage finds nothing. The step stays owned by its encoder profile.
    EncoderSettings* getEncSettings(
        const QString& profileName, const QString& quality, int participantCount) const;
    // The step of `step`'s encoder profile with the highest bitrate not above maxBitrate; the
    // default step and steps outside a profile answer themselves.
    static EncoderSettings* getEncSettingsForBitrate(EncoderSettings* step, int maxBitrate);

    Mode bandwidthSavingMode() const { return _mode; }
    void setBandwidthSavingMode(Mode mode);

public slots:
    void resetBandwidthSavingMode();

signals:
    void bandwidthSavingModeChanged(BandwidthManager::Mode mode);
    void encoderProfileChanged(QString encoderProfileName);
    void bandwidthProfileChanged(QString bandwidthProfileName);

private:
    struct KeyHash {
        std::size_t operator()(const QByteArray& key) const { return qHash(key); }
    };

    std::unordered_map<QByteArray, std::unique_ptr<EncoderProfile>, KeyHash> _encoderProfiles;
    std::unordered_map<QByteArray, std::unique_ptr<BandwidthProfile>, KeyHash> _bandwidthProfiles;
    Mode _mode = Normal;
};
