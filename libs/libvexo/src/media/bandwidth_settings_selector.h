/*
 * Declares two QObject selectors for QML, each with writable input properties and a read-only
 * encoderSettings property that carries the result. The first works from a profile name, a quality
 * and a participant count. The second takes a target step and a bitrate limit, so the first one's
 * result can serve as its input. Neither holds its EncoderSettings through an owning pointer, so
 * the steps' lifetimes matter, and connection handles are kept next to the raw pointers.
 */
#pragma once

// The QML elements that turn the profile tables into the encoder settings of one outgoing video:
// BandwidthSettingsSelector picks the target step of a bandwidth profile for a quality and a
// participant count; EncoderSettingsSelector picks, from the target's encoder profile, the step
// that fits a maximum bitrate (the bandwidth meter's selection). Main thread only.

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include "media/bandwidth_manager.h"
#include "media/encoder_settings.h"

// manager, participantCount, profile and quality are the inputs. encoderSettings has no public
// setter, so QML can read it and follow encoderSettingsChanged but cannot assign it.
class BandwidthSettingsSelector : public QObject {
    Q_OBJECT
    Q_PROPERTY(BandwidthManager* manager READ manager WRITE setManager NOTIFY managerChanged)
    Q_PROPERTY(
        int participantCount READ participantCount WRITE setParticipantCount NOTIFY participantCountChanged)
    Q_PROPERTY(QString profile READ profile WRITE setProfile NOTIFY profileChanged)
    Q_PROPERTY(QString quality READ quality WRITE setQuality NOTIFY qualityChanged)
    Q_PROPERTY(EncoderSettings* defaultEncoderSettings READ defaultEncoderSettings CONSTANT)
    Q_PROPERTY(EncoderSettings* encoderSettings READ encoderSettings NOTIFY encoderSettingsChanged)

public:
    explicit BandwidthSettingsSelector(QObject* parent = nullptr);

    BandwidthManager* manager() const { return _manager; }
    void setManager(BandwidthManager* manager);
    int participantCount() const { return _participantCount; }
    void setParticipantCount(int count);
    QString profile() const { return _profile; }
    void setProfile(const QString& profile);
    QString quality() const { return _quality; }
    void setQuality(const QString& quality);
    // Hands out the shared process-wide step, the same pointer for each selector, which is why the
    // property can be CONSTANT.
    EncoderSettings* defaultEncoderSettings() const { return EncoderSettings::defaultSettings(); }
    EncoderSettings* encoderSettings() const { return _encoderSettings; }

signals:
    void managerChanged();
    void participantCountChanged();
    void profileChanged();
    void qualityChanged(QString quality);
    void encoderSettingsChanged(EncoderSettings* encoderSettings);

private slots:
    void refreshEncoderSettings();
    void encoderSettingsDestroyed();

private:
    void setEncoderSettings(EncoderSettings* step);

    // A QPointer turns null when the manager is destroyed, so manager() then returns null instead
    // of a dangling pointer.
    QPointer<BandwidthManager> _manager;
    int _participantCount = 0;
    QString _profile;
    QString _quality;
    // Has no initializer here, unlike _participantCount, so the constructor must set it before
    // encoderSettings() is read. It is a plain pointer and does not clear itself when the step is
    // deleted.
    EncoderSettings* _encoderSettings;
    QMetaObject::Connection _stepDestroyed;
};

class EncoderSettingsSelector : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(int maxBitrate READ maxBitrate WRITE setMaxBitrate NOTIFY maxBitrateChanged)
    Q_PROPERTY(BandwidthManager* manager READ manager WRITE setManager NOTIFY managerChanged)
    Q_PROPERTY(EncoderSettings* targetEncoderSettings READ targetEncoderSettings WRITE
            setTargetEncoderSettings NOTIFY targetEncoderSettingsChanged)
    Q_PROPERTY(EncoderSettings* encoderSettings READ encoderSettings NOTIFY encoderSettingsChanged)

public:
    explicit EncoderSettingsSelector(QObject* parent = nullptr);

    bool enabled() const { return _enabled; }
    void setEnabled(bool enabled);
    int maxBitrate() const { return _maxBitrate; }
    void setMaxBitrate(int bitrate);
    BandwidthManager* manager() const { return _manager; }
    void setManager(BandwidthManager* manager);
    EncoderSettings* targetEncoderSettings() const { return _target; }
    void setTargetEncoderSettings(EncoderSettings* target);
    EncoderSettings* encoderSettings() const { return _encoderSettings; }

signals:
    void enabledChanged(bool enable);
    void maxBitrateChanged(int bitrate);
    void managerChanged();
    void targetEncoderSettingsChanged();
    void encoderSettingsChanged(EncoderSettings* encSettings);

private:
    void selectEncoderSettings();

    bool _enabled = true;
    // Lies below EncoderSettings::minBitrate (500), so no step has a bitrate this low.
    // EncoderProfile::encoderSettingsForBitrate(-1) would find nothing that fits and return the
    // lowest step.
    int _maxBitrate = -1;
    // A plain pointer, unlike the QPointer in BandwidthSettingsSelector, so it does not become
    // null by itself when the manager goes away.
    BandwidthManager* _manager = nullptr;
    EncoderSettings* _target = nullptr;
    EncoderSettings* _encoderSettings
        = nullptr; // compared only; a destroyed target clears it through the target
    QMetaObject::Connection _managerDestroyed;
    QMetaObject::Connection _targetDestroyed;
};
