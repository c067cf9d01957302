/*
 * Keeps the values of an encoder step within fixed bounds and stores steps in a ladder addressed
 * by index. A step clamps what its constructor and setters receive and signals real changes, while
 * the shared default step refuses the setters. A profile owns its steps as QObject children and
 * keeps plain pointers to them in a vector that may have null gaps. Lookup is either by index or
 * by the bitrate that has to be met.
 */
#include "media/encoder_settings.h"

#include <algorithm>

#include <QCoreApplication>

#include "core/flog.h"

namespace {
// One bad dimension empties the whole size: 640x0 becomes 0x0, not 640x1.
QSize validOrEmpty(const QSize& size)
{
    return size.width() < 1 || size.height() < 1 ? QSize(0, 0) : size;
}
} // namespace

// Values out of bounds are clamped without a log entry here: a bitrate of 100 becomes 500 and 0
// fps becomes 1. The initial values are copied from the clamped members, so a new step equals its
// own baseline. This relies on the header declaring _bitrate, _fps and _frameSize before their
// initial counterparts.
EncoderSettings::EncoderSettings(int index, VideoCodec::Type codec, int bitrate, int fps,
    const QSize& frameSize, bool isDefault, QObject* parent)
    : QObject(parent)
    , _index(index)
    , _codec(codec)
    , _bitrate(std::clamp(bitrate, minBitrate, maxBitrate))
    , _fps(std::clamp(fps, minFps, maxFps))
    , _frameSize(validOrEmpty(frameSize))
    , _initialBitrate(_bitrate)
    , _initialFps(_fps)
    , _initialFrameSize(_frameSize)
    , _isDefault(isDefault)
{
}

EncoderSettings* EncoderSettings::defaultSettings()
{
    // Created on the first call and parented to the application object, which deletes it on its
    // own destruction. The application should therefore exist before the first call, and the
    // pointer must not be used after it is gone.
    static EncoderSettings* const instance
        = new EncoderSettings(0, VideoCodec::VP8, 1000, 1, QSize(64, 48), true, QCoreApplication::instance());
    return instance;
}

bool EncoderSettings::refuseDefault() const
{
    if (_isDefault) {
        FLOG_ERROR << "this encoder settings instance is the default one and cannot be changed";
    }
    return _isDefault;
}

void EncoderSettings::setBitrate(int bitrate)
{
    // Checked before the value is compared, so even setting the default step to its present
    // bitrate logs an error.
    if (refuseDefault()) {
        return;
    }
    const int adjusted = std::clamp(bitrate, minBitrate, maxBitrate);
    if (adjusted != bitrate) {
        FLOG_ERROR << "bitrate given is out of bounds" << flog::field("newBitrate", bitrate)
                   << flog::field("adjustedBitrate", adjusted);
    }
    // Compares the clamped value: giving 100 to a step already at 500 logs the bounds error but
    // emits no signal.
    if (adjusted == _bitrate) {
        return;
    }
    _bitrate = adjusted;
    emit bitrateChanged(adjusted);
}

void EncoderSettings::setFps(int fps)
{
    if (refuseDefault()) {
        return;
    }
    const int adjusted = std::clamp(fps, minFps, maxFps);
    if (adjusted != fps) {
        FLOG_ERROR << "fps given is out of bounds" << flog::field("newFps", fps)
                   << flog::field("adjustedFps", adjusted);
    }
    if (adjusted == _fps) {
        return;
    }
    _fps = adjusted;
    emit fpsChanged();
}

void EncoderSettings::setFrameSize(const QSize& frameSize)
{
    // An unchanged size returns before the validity check, so 0x0 given to a step that is already
    // 0x0 passes without a log entry. Other invalid sizes are rejected and the old size stays,
    // since there is no clamping here.
    if (refuseDefault() || frameSize == _frameSize) {
        return;
    }
    if (frameSize.width() < 1 || frameSize.height() < 1) {
        FLOG_ERROR << "invalid frame size given to EncoderSettings" << flog::field("frameSize", frameSize);
        return;
    }
    _frameSize = frameSize;
    emit frameSizeChanged();
}

void EncoderSettings::updateDirtyFlags()
{
    const auto update = [](bool& flag, bool value, auto signal) {
        if (flag != value) {
            flag = value;
            signal();
        }
    };
    update(_bitrateDirty, _bitrate != _initialBitrate, [this] { emit bitrateDirtyChanged(); });
    update(_fpsDirty, _fps != _initialFps, [this] { emit fpsDirtyChanged(); });
    update(_frameSizeDirty, _frameSize != _initialFrameSize, [this] { emit frameSizeDirtyChanged(); });
}

EncoderProfile::EncoderProfile(VideoCodec::Type codec, QObject* parent)
    : QObject(parent)
    , _codec(codec)
{
}

std::unique_ptr<EncoderSettings> EncoderProfile::addEncoderSettings(std::unique_ptr<EncoderSettings> step)
{
    // A null step or a negative index is handed straight back, so a non-null result can be the
    // caller's own rejected step as well as a replaced one.
    if (!step || step->index() < 0) {
        return step;
    }
    const auto index = static_cast<std::size_t>(step->index());
    if (index >= _steps.size()) {
        // Slots skipped by the growth stay null: adding index 3 to an empty ladder gives four
        // slots with 0 to 2 empty. Lookups must allow for that.
        _steps.resize(index + 1, nullptr);
    }
    std::unique_ptr<EncoderSettings> previous(_steps[index]);
    if (previous) {
        // Detached from the profile because the caller now owns it through the unique_ptr. Left as
        // a child, it would also be deleted by the profile.
        previous->setParent(nullptr);
    }
    step->setParent(this);
    _steps[index] = step.release();
    return previous;
}

EncoderSettings* EncoderProfile::encoderSettingsAt(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= _steps.size()) {
        return nullptr;
    }
    return _steps[static_cast<std::size_t>(index)];
}

// One pass that works for any order of steps. While the choice is too high it moves to lower
// steps; once it fits, it moves up to higher ones that still fit. With 1500000, 300000 and 800000
// and a limit of 1000000, the choice goes 1500000, 300000, 800000. With a limit of 200000 it ends
// at 300000, the lowest. Equal bitrates keep the earlier index, and a ladder without steps gives
// null.
EncoderSettings* EncoderProfile::encoderSettingsForBitrate(int maxBitrate) const
{
    EncoderSettings* choice = nullptr;
    for (EncoderSettings* step : _steps) {
        if (!step) {
            continue;
        }
        if (!choice) {
            choice = step;
            continue;
        }
        const bool choiceFits = choice->bitrate() <= maxBitrate;
        if ((choiceFits && step->bitrate() > choice->bitrate() && step->bitrate() <= maxBitrate)
            || (!choiceFits && step->bitrate() < choice->bitrate())) {
            choice = step;
        }
    }
    return choice;
}
