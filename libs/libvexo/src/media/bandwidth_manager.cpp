/*
 * Resolves a bandwidth profile name, a quality and a participant count to one encoder step in two
 * hops: the bandwidth profile yields an encoder profile name and an index, and the encoder profile
 * of that name yields the step. The constructor fills both registries from constant tables unless
 * told not to. Bandwidth rows refer to encoder profiles by name only, so a name that matches
 * nothing shows up at lookup, not at registration. The saving mode is kept beside the registries
 * and does not influence the lookup.
 */
#include "media/bandwidth_manager.h"

#include "core/flog.h"
#include "media/media_payload.h"

namespace {

// Both frame sizes share a row, so the 4:3 and 16:9 ladders agree on index, bitrate and frame
// rate, and one index means the same bitrate in either.
struct Step {
    int index;
    int bitrate;
    int fps;
    QSize webcam;
    QSize webcamWide;
};

// The camera ladder: bitrate and frame rate per step, the frame size of 4:3 and of 16:9.
const Step webcamSteps[] = {
    { 1, 16000, 11, { 192, 144 }, { 384, 216 } },
    { 2, 40000, 12, { 256, 192 }, { 512, 288 } },
    { 3, 64000, 12, { 320, 240 }, { 640, 360 } },
    { 4, 88000, 14, { 320, 240 }, { 640, 360 } },
    { 5, 112000, 17, { 320, 240 }, { 640, 360 } },
    { 6, 136000, 17, { 320, 240 }, { 640, 360 } },
    { 7, 160000, 18, { 320, 240 }, { 640, 360 } },
    { 8, 200000, 20, { 384, 288 }, { 768, 432 } },
    { 9, 240000, 24, { 448, 336 }, { 896, 504 } },
    { 10, 496000, 30, { 640, 480 }, { 1280, 720 } },
    { 11, 541091, 30, { 640, 480 }, { 1280, 720 } },
    { 12, 595200, 30, { 640, 480 }, { 1280, 720 } },
    { 13, 661333, 30, { 640, 480 }, { 1280, 720 } },
    { 14, 744000, 30, { 640, 480 }, { 1280, 720 } },
    { 15, 850286, 30, { 640, 480 }, { 1280, 720 } },
    { 16, 960000, 30, { 640, 480 }, { 1280, 720 } },
};

// Builds a profile whose steps are numbered from 1 in list order and carry no frame size. The
// bandwidth rows refer to these numbers, so a pair inserted in the middle shifts the meaning of
// each later index.
std::unique_ptr<EncoderProfile> ladder(
    const char* codec, std::initializer_list<std::pair<int, int>> bitrateAndFps)
{
    auto profile = std::make_unique<EncoderProfile>(videoCodecFromString(QString::fromLatin1(codec)));
    int index = 1;
    for (const auto& [bitrate, fps] : bitrateAndFps) {
        profile->addEncoderSettings(
            std::make_unique<EncoderSettings>(index++, profile->codec(), bitrate, fps, QSize(), false));
    }
    return profile;
}

// Builds a camera profile from the first `steps` rows of webcamSteps; `steps` must not exceed the
// sixteen rows there, as the loop does not check it. With 3 the ladder ends at 64000.
std::unique_ptr<EncoderProfile> webcam(const char* codec, int steps, bool wide)
{
    auto profile = std::make_unique<EncoderProfile>(videoCodecFromString(QString::fromLatin1(codec)));
    for (int i = 0; i < steps; ++i) {
        const Step& s = webcamSteps[i];
        profile->addEncoderSettings(std::make_unique<EncoderSettings>(
            s.index, profile->codec(), s.bitrate, s.fps, wide ? s.webcamWide : s.webcam, false));
    }
    return profile;
}

// "from n: profile #i" rows of one quality.
struct Row {
    // Smallest participant count the row applies to; it holds until the next larger `from` of the
    // same quality.
    int from;
    const char* encoderProfile;
    // Step number within encoderProfile, as assigned by ladder() or taken from webcamSteps.
    int index;
};

// Adds to the rows the quality already has; a row with an existing `from` replaces that one. The
// order of the rows does not matter, because the profile sorts them by `from`.
void addRows(BandwidthProfile& profile, const char* quality, std::initializer_list<Row> rows)
{
    for (const Row& row : rows) {
        profile.setProfileEntry(
            QString::fromLatin1(quality), row.from, QString::fromLatin1(row.encoderProfile), row.index);
    }
}

// The camera's "normal" table on one ladder, its last row (80 and more) on another.
void addWebcamNormal(
    BandwidthProfile& profile, const char* quality, const char* ladderName, const char* lastName)
{
    // With 14 participants the row from 13 applies and gives step 9 (240000 at 24 fps); with 16 it
    // becomes step 8 (200000 at 20 fps). The last row takes its own ladder name so that the
    // largest calls can switch codec.
    addRows(profile, quality,
        { { 1, ladderName, 16 }, { 7, ladderName, 15 }, { 8, ladderName, 14 }, { 9, ladderName, 13 },
            { 10, ladderName, 12 }, { 11, ladderName, 11 }, { 12, ladderName, 10 }, { 13, ladderName, 9 },
            { 16, ladderName, 8 }, { 20, ladderName, 6 }, { 30, ladderName, 5 }, { 40, ladderName, 4 },
            { 60, ladderName, 2 }, { 80, lastName, 1 } });
}

} // namespace

// An Invalid initial mode becomes Normal. As setBandwidthSavingMode refuses Invalid too, _mode
// holds a real mode for the whole life of the object.
BandwidthManager::BandwidthManager(bool withoutBuiltInProfiles, Mode initialMode, QObject* parent)
    : QObject(parent)
    , _mode(initialMode == Invalid ? Normal : initialMode)
{
    if (!withoutBuiltInProfiles) {
        // No receiver can be connected yet, so the change signals these calls emit reach nobody.
        // The order of the two calls is free, since rows are not resolved when they are added.
        addBuiltInEncoderProfiles(this);
        addBuiltInBandwidthProfiles(this);
    }
}

BandwidthManager::~BandwidthManager() = default;

// Can also fill a manager that was constructed without the built-in profiles. Calling it again
// replaces the profiles of the same names, which destroys the steps handed out from them.
void BandwidthManager::addBuiltInEncoderProfiles(BandwidthManager* manager)
{
    manager->addEncoderProfile(
        QStringLiteral("actioncam.vp8"), ladder("vp8", { { 480000, 30 }, { 960000, 30 }, { 1920000, 30 } }));
    manager->addEncoderProfile(QStringLiteral("screenshare.vp8"),
        ladder("vp8",
            { { 800000, 6 }, { 1440000, 10 }, { 2240000, 15 }, { 3040000, 20 }, { 3840000, 25 },
                { 4640000, 30 }, { 8000000, 30 } }));
    manager->addEncoderProfile(
        QStringLiteral("wasm.screenshare.vp8"), ladder("vp8", { { 800000, 2 }, { 2240000, 15 } }));
    manager->addEncoderProfile(QStringLiteral("webcam-16-9.vp8"), webcam("vp8", 16, true));
    manager->addEncoderProfile(QStringLiteral("webcam.vp8"), webcam("vp8", 16, false));
    // This ladder stops at step 3, so bandwidth rows that name webcam.vp9 may use indices 1 to 3
    // only.
    manager->addEncoderProfile(QStringLiteral("webcam.vp9"), webcam("vp9", 3, false));
}

// Each profile gets all its rows before it is moved into the manager, so handlers of
// bandwidthProfileChanged see it complete. A quality with a single row from 1 gives the same step
// for every participant count.
void BandwidthManager::addBuiltInBandwidthProfiles(BandwidthManager* manager)
{
    auto actioncam = std::make_unique<BandwidthProfile>();
    addRows(*actioncam, "high", { { 1, "actioncam.vp8", 3 } });
    addRows(*actioncam, "low", { { 1, "actioncam.vp8", 1 } });
    addRows(*actioncam, "medium", { { 1, "actioncam.vp8", 2 } });
    manager->addBandwidthProfile(QStringLiteral("actioncam"), std::move(actioncam));

    auto defaultWebcam = std::make_unique<BandwidthProfile>();
    addWebcamNormal(*defaultWebcam, "normal", "webcam.vp8", "webcam.vp9");
    // Both names are the same here because the only 16:9 ladder registered is the vp8 one; the row
    // from 80 then just lowers the step.
    addWebcamNormal(*defaultWebcam, "sixteen-by-nine", "webcam-16-9.vp8", "webcam-16-9.vp8");
    addRows(*defaultWebcam, "sixteen-by-nine-vip", { { 1, "webcam-16-9.vp8", 16 } });
    addRows(*defaultWebcam, "vip", { { 1, "webcam.vp8", 16 } });
    manager->addBandwidthProfile(QStringLiteral("default.webcam"), std::move(defaultWebcam));

    auto lowWebcam = std::make_unique<BandwidthProfile>();
    addRows(*lowWebcam, "normal",
        { { 1, "webcam.vp8", 10 }, { 4, "webcam.vp8", 9 }, { 8, "webcam.vp8", 8 }, { 16, "webcam.vp8", 7 },
            { 20, "webcam.vp8", 5 }, { 30, "webcam.vp8", 3 }, { 40, "webcam.vp8", 2 },
            { 80, "webcam.vp9", 1 } });
    addRows(*lowWebcam, "vip", { { 1, "webcam.vp8", 12 } });
    manager->addBandwidthProfile(QStringLiteral("low.webcam"), std::move(lowWebcam));

    auto screenshare = std::make_unique<BandwidthProfile>();
    addRows(*screenshare, "high", { { 1, "screenshare.vp8", 4 } });
    addRows(*screenshare, "low", { { 1, "screenshare.vp8", 1 } });
    addRows(*screenshare, "medium", { { 1, "screenshare.vp8", 3 } });
    addRows(*screenshare, "xxx-high", { { 1, "screenshare.vp8", 7 } });
    manager->addBandwidthProfile(QStringLiteral("screenshare"), std::move(screenshare));

    auto ultraLowStatic = std::make_unique<BandwidthProfile>();
    addRows(*ultraLowStatic, "normal", { { 1, "webcam.vp9", 2 } });
    addRows(*ultraLowStatic, "vip", { { 1, "webcam.vp8", 9 } });
    manager->addBandwidthProfile(QStringLiteral("ultra-low-static.webcam"), std::move(ultraLowStatic));

    auto ultraLow = std::make_unique<BandwidthProfile>();
    // An index counts only together with its ladder. From 20 participants on, step 2 of webcam.vp9
    // applies and from 30 on step 2 of webcam.vp8: bitrate (40000), frame rate and size stay equal
    // and only the codec changes.
    addRows(*ultraLow, "normal",
        { { 1, "webcam.vp8", 8 }, { 2, "webcam.vp8", 7 }, { 4, "webcam.vp8", 6 }, { 8, "webcam.vp8", 5 },
            { 16, "webcam.vp9", 3 }, { 20, "webcam.vp9", 2 }, { 30, "webcam.vp8", 2 },
            { 100, "webcam.vp8", 1 } });
    addRows(*ultraLow, "vip", { { 1, "webcam.vp8", 9 } });
    manager->addBandwidthProfile(QStringLiteral("ultra-low.webcam"), std::move(ultraLow));

    auto wasmScreenshare = std::make_unique<BandwidthProfile>();
    addRows(*wasmScreenshare, "low", { { 1, "wasm.screenshare.vp8", 1 } });
    addRows(*wasmScreenshare, "medium", { { 1, "wasm.screenshare.vp8", 2 } });
    manager->addBandwidthProfile(QStringLiteral("wasm.screenshare"), std::move(wasmScreenshare));
}

// Takes ownership. If the name is in use, the old profile and its steps are destroyed during the
// assignment, but the map already holds the new profile by then, so a handler of a step's
// destroyed signal that looks the name up again gets the new one. A null profile leaves the
// registry as it was.
void BandwidthManager::addEncoderProfile(const QString& name, std::unique_ptr<EncoderProfile> profile)
{
    if (!profile) {
        FLOG_ERROR << "cannot add null encoder profile" << flog::field("name", name);
        return;
    }
    _encoderProfiles[name.toUtf8()] = std::move(profile);
    emit encoderProfileChanged(name);
}

// Takes ownership and replaces a profile of the same name, after which pointers obtained earlier
// from bandwidthProfileByName for that name are dangling.
void BandwidthManager::addBandwidthProfile(const QString& name, std::unique_ptr<BandwidthProfile> profile)
{
    FLOG_DEBUG << "adding bandwidth profile" << flog::field("bandwidthProfileName", name);
    if (!profile) {
        FLOG_ERROR << "cannot add null bandwidth profile" << flog::field("name", name);
        return;
    }
    _bandwidthProfiles[name.toUtf8()] = std::move(profile);
    emit bandwidthProfileChanged(name);
}

// Returns a borrowed pointer, valid until the name is registered again or the manager is
// destroyed. An unknown name gives null without a log line; getEncSettings does the warning, as it
// knows more of the context.
BandwidthProfile* BandwidthManager::bandwidthProfileByName(const QString& name) const
{
    const auto found = _bandwidthProfiles.find(name.toUtf8());
    if (found == _bandwidthProfiles.end()) {
        return nullptr;
    }
    if (!found->second) {
        FLOG_ERROR << "profile entry exists but it is null" << flog::field("profileName", name);
    }
    return found->second.get();
}

EncoderProfile* BandwidthManager::encoderProfileByName(const QString& name) const
{
    const auto found = _encoderProfiles.find(name.toUtf8());
    if (found == _encoderProfiles.end()) {
        return nullptr;
    }
    if (!found->second) {
        FLOG_ERROR << "encoder profile entry exists but the pointer is null"
                   << flog::field("encProfileName", name);
    }
    return found->second.get();
}

EncoderSettings* BandwidthManager::getEncSettings(
    const QString& profileName, const QString& quality, int participantCount) const
{
    const BandwidthProfile* profile = bandwidthProfileByName(profileName);
    if (!profile) {
        FLOG_WARNING << "profile not found in BandwidthManager" << flog::field("profileName", profileName);
        return nullptr;
    }
    const ProfileEntry entry = profile->findProfileEntry(quality, participantCount);
    // An empty name is how findProfileEntry reports that it found nothing, after logging the
    // closer reason itself.
    if (entry.encProfileName.isEmpty()) {
        FLOG_WARNING << "empty bandwidth profile returned by findProfileEntry"
                     << flog::field("profileName", profileName) << flog::field("quality", quality);
        return nullptr;
    }
    const EncoderProfile* encoderProfile = encoderProfileByName(entry.encProfileName);
    if (!encoderProfile) {
        FLOG_WARNING << "encoder settings set not found" << flog::field("profileName", profileName)
                     << flog::field("quality", quality)
                     << flog::field("encProfileName", entry.encProfileName);
        return nullptr;
    }
    EncoderSettings* step = encoderProfile->encoderSettingsAt(entry.encIndex);
    if (!step) {
        FLOG_WARNING << "no encoder settings found" << flog::field("encIndex", entry.encIndex)
                     << flog::field("encProfileName", entry.encProfileName)
                     << flog::field("profileName", profileName) << flog::field("quality", quality);
    }
    return step;
}

// Finds the ladder through the step's QObject parent, so it needs no manager instance. A step
// without an EncoderProfile as parent comes back unchanged, whatever its bitrate.
EncoderSettings* BandwidthManager::getEncSettingsForBitrate(EncoderSettings* step, int maxBitrate)
{
    if (!step || step->isDefault()) {
        return step;
    }
    if (const auto* profile = qobject_cast<const EncoderProfile*>(step->parent())) {
        return profile->encoderSettingsForBitrate(maxBitrate);
    }
    return step;
}

// The mode is stored before the signal goes out, so handlers that read it back get the new value;
// setting the current mode again emits nothing.
void BandwidthManager::setBandwidthSavingMode(Mode mode)
{
    if (mode == Invalid || mode == _mode) {
        return;
    }
    _mode = mode;
    emit bandwidthSavingModeChanged(mode);
    FLOG_INFO << "setting bandwidth saving mode" << flog::field("bandwidthSavingMode", mode);
}

// Goes through the setter, so bandwidthSavingModeChanged fires only if the mode really changes,
// while the log line is written in either case.
void BandwidthManager::resetBandwidthSavingMode()
{
    if (_mode != Normal) {
        setBandwidthSavingMode(Normal);
    }
    FLOG_INFO << "bandwidth saving mode has been reset" << flog::field("bandwidthSavingMode", _mode);
}
