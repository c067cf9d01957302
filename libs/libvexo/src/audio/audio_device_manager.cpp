/*
 * Turns the wishes of the user interface, which device and whether it is open, into requests to
 * the audio backend, and the backend's results into states. Most setters store a value and emit a
 * signal; the connections made in the constructor carry it to the backend or to updateInputDevice
 * and updateOutputDevice, which work out anew what is wanted. Results come back through
 * onInputResult and onOutputResult into setState, where an Error starts the timer for the next
 * attempt. The device lists come from an enumerator on a thread of its own.
 */
#include "audio/audio_device_manager.h"

#include <algorithm>

#include <QMetaEnum>
#include <QStringList>
#include <QThread>

#include "audio/audio_player.h"
#include "audio/bass_device_manager.h"
#include "audioengine/engine.h"
#include "base/utils_base.h"
#include "core/flog.h"
#include "shutdown/shutdown_handler.h"

namespace {

// Matched as parts of a name without regard to case, so the result is a hint: a wireless speaker
// counts as a likely headset too.
const QStringList headsetWords {
    QStringLiteral("airpods"),
    QStringLiteral("astro"),
    QStringLiteral("audio-technica"),
    QStringLiteral("chat"),
    QStringLiteral("corsair"),
    QStringLiteral("earbud"),
    QStringLiteral("earphone"),
    QStringLiteral("epos"),
    QStringLiteral("fachixy"),
    QStringLiteral("headset"),
    QStringLiteral("hyperx"),
    QStringLiteral("jabra"),
    QStringLiteral("jlab"),
    QStringLiteral("logitech"),
    QStringLiteral("mairdi"),
    QStringLiteral("ozeino"),
    QStringLiteral("plantronics"),
    QStringLiteral("pollway"),
    QStringLiteral("poly"),
    QStringLiteral("razer"),
    QStringLiteral("sennheiser"),
    QStringLiteral("steelseries"),
    QStringLiteral("wireless"),
};

constexpr int headerVersion = 0x0204;
// Floor and range together place the meter's top at +20 dB.
constexpr float meterFloorDb = -50.0f;
constexpr float meterRangeDb = 70.0f;

const char* yesNo(bool value)
{
    return value ? "yes" : "no";
}

bool fuzzyEqual(float a, float b)
{
    // qFuzzyCompare works relative to its arguments and finds nothing but zero equal to zero;
    // adding one gives a tolerance of about 0.00001 near zero.
    return qFuzzyCompare(1.0f + a, 1.0f + b);
}

QString stateName(AudioDeviceManager::State state)
{
    const char* key = QMetaEnum::fromType<AudioDeviceManager::State>().valueToKey(state);
    return key ? QString::fromLatin1(key) : QStringLiteral("invalid");
}

QList<BassDeviceManager::Device> markHeadsets(QList<BassDeviceManager::Device> devices)
{
    for (BassDeviceManager::Device& d : devices) {
        d.isLikelyHeadset = d.isHeadset || nameSuggestsHeadset(d.name);
    }
    return devices;
}

} // namespace

bool nameSuggestsHeadset(const QString& name)
{
    return std::any_of(headsetWords.begin(), headsetWords.end(),
        [&name](const QString& word) { return name.contains(word, Qt::CaseInsensitive); });
}

AudioDeviceManager::AudioDeviceManager(ShutdownRegistry* registry, QObject* parent)
    : QObject(parent)
    , _shutdownMonitor(new ShutdownMonitor(*registry, this))
    , _inputDeviceModel(new AudioDeviceModel(AudioDeviceType::Input, this))
    , _outputDeviceModel(new AudioDeviceModel(AudioDeviceType::Output, this))
    , _communicationDeviceModel(this)
    , _decibelTimer(this)
    , _inputRetryTimer(this)
    , _outputRetryTimer(this)
{
    connect(_shutdownMonitor, &ShutdownMonitor::shutdownRequested, this,
        &AudioDeviceManager::onShutdownRequested);

    const auto version = static_cast<std::uint32_t>(audioengine::version());
    FLOG_INFO << "BASS version" << flog::objField(this)
              << flog::field("version",
                     QStringLiteral("%1.%2.%3.%4")
                         .arg(version >> 24)
                         .arg((version >> 16) & 0xff)
                         .arg((version >> 8) & 0xff)
                         .arg(version & 0xff));
    if ((version >> 16) != headerVersion) {
        FLOG_WARNING << "Unexpected BASS version" << flog::objField(this)
                     << flog::field("libraryVersion", QString::number(version))
                     << flog::field("headerVersion", headerVersion);
    }

    // It gets no parent, because an object with a parent cannot be moved to another thread.
    _enumerator = new BassDeviceManager();
    // Connected before its thread starts, so no list change is missed; the signal then reaches
    // this thread through the event queue.
    connect(_enumerator, &BassDeviceManager::deviceListChanged, this, &AudioDeviceManager::updateDeviceList);
    _shutdownMonitor->add(_enumerator);
    utils::runOnNewThread(_enumerator, QStringLiteral("BassDeviceManager"), QThread::InheritPriority);

    _backend = new BassAudioBackend(this);
    // The connections below carry only changes, so the backend is given its starting values by
    // hand.
    _backend->setAecEnabled(true);
    _backend->setPushToTalkActive(false);
    _backend->setInputSendEnabled(true);

    connect(_backend, &BassAudioBackend::voiceActivityDetectedChanged, this,
        &AudioDeviceManager::voiceActivityDetectedChanged);
    connect(
        _backend, &BassAudioBackend::vadProbabilityChanged, this, &AudioDeviceManager::vadProbabilityChanged);
    connect(
        _backend, &BassAudioBackend::microphoneAmpChanged, this, &AudioDeviceManager::microphoneAmpChanged);
    connect(_backend, &BassAudioBackend::vadModesChanged, this, &AudioDeviceManager::vadModesChanged);
    connect(this, &AudioDeviceManager::aecEnabledChanged, _backend, &BassAudioBackend::setAecEnabled);
    connect(this, &AudioDeviceManager::effectiveVadLevelChanged, _backend, &BassAudioBackend::setVadLevel);
    connect(this, &AudioDeviceManager::volumeOutputModifierChanged, _backend,
        &BassAudioBackend::setOutputVolumeModifier);
    connect(this, &AudioDeviceManager::muteOutputChanged, _backend, &BassAudioBackend::setMuteOutput);
    connect(
        this, &AudioDeviceManager::pushToTalkActiveChanged, _backend, &BassAudioBackend::setPushToTalkActive);
    connect(
        this, &AudioDeviceManager::inputSendEnabledChanged, _backend, &BassAudioBackend::setInputSendEnabled);
    connect(
        this, &AudioDeviceManager::waveInputFileChanged, _backend, &BassAudioBackend::setInputWaveFilename);
    connect(
        this, &AudioDeviceManager::waveInputPausedChanged, _backend, &BassAudioBackend::setInputWavePaused);
    connect(this, &AudioDeviceManager::enableInputDeviceListChanged, this,
        &AudioDeviceManager::onInputListSwitched);
    connect(this, &AudioDeviceManager::enableOutputDeviceListChanged, this,
        &AudioDeviceManager::onOutputListSwitched);
    _decibelTimer.setInterval(decibelIntervalMs);
    connect(&_decibelTimer, &QTimer::timeout, this, &AudioDeviceManager::onDecibelTimerTick);
    connect(_backend, &BassAudioBackend::inputDeviceStateChanged, this, &AudioDeviceManager::onInputResult);
    connect(_backend, &BassAudioBackend::outputDeviceStateChanged, this, &AudioDeviceManager::onOutputResult);
    // Device and open flag lead to the same slot, so either may be set first and the last one
    // needed opens the device.
    connect(this, &AudioDeviceManager::inputOpenChanged, this, &AudioDeviceManager::updateInputDevice);
    connect(this, &AudioDeviceManager::inputDeviceChanged, this, &AudioDeviceManager::updateInputDevice);
    connect(this, &AudioDeviceManager::outputOpenChanged, this, &AudioDeviceManager::updateOutputDevice);
    connect(this, &AudioDeviceManager::outputDeviceChanged, this, &AudioDeviceManager::updateOutputDevice);
    connect(
        this, &AudioDeviceManager::playTestSoundChanged, this, &AudioDeviceManager::updateTestSoundPlayback);
    connect(this, &AudioDeviceManager::decibelUpdateEnabledChanged, this,
        &AudioDeviceManager::updateDecibelTimer);
    connect(this, &AudioDeviceManager::inputStateChanged, this, &AudioDeviceManager::updateDecibelTimer);
    connect(_inputDeviceModel, &AudioDeviceModel::deviceRemoved, this, &AudioDeviceManager::onDeviceRemoved);
    connect(_outputDeviceModel, &AudioDeviceModel::deviceRemoved, this, &AudioDeviceManager::onDeviceRemoved);
    _inputRetryTimer.setSingleShot(true);
    _outputRetryTimer.setSingleShot(true);
    connect(&_inputRetryTimer, &QTimer::timeout, this, &AudioDeviceManager::updateInputDevice);
    connect(&_outputRetryTimer, &QTimer::timeout, this, &AudioDeviceManager::updateOutputDevice);

    // Comes last: choosing the first default devices emits signals that need the connections
    // above.
    updateDeviceList();
}

AudioDeviceManager::~AudioDeviceManager()
{
    releaseEnumerator();
    // The player is destroyed here while the backend still exists; as a child object the backend
    // goes later, in the QObject destructor.
    _testSoundPlayer.reset();
}

void AudioDeviceManager::releaseEnumerator()
{
    // The enumerator lives on a thread of its own and is destroyed there: from here on this
    // thread never touches it again, so no rescan can run into its destruction.
    BassDeviceManager* enumerator = _enumerator.data();
    _enumerator = nullptr;
    if (enumerator) {
        // A change already queued can still arrive after this; updateDeviceList then finds no
        // enumerator and returns.
        disconnect(enumerator, nullptr, this, nullptr);
        // deleteLater may be called from any thread and lets the enumerator's own event loop
        // destroy it.
        enumerator->deleteLater();
    }
}

void AudioDeviceManager::rescan()
{
    // Once the enumerator is released nothing is rescanned.
    if (_enumerator) {
        _enumerator->rescan();
    }
}

void AudioDeviceManager::updateDeviceList()
{
    // After the shutdown released the enumerator the lists stay as they are: no device is lost.
    if (!_enumerator) {
        return;
    }
    const QList<BassDeviceManager::Device> inputs = markHeadsets(_enumerator->devices(false));
    if (!_enableInputDeviceList) {
        FLOG_INFO << "audio input device list is disabled" << flog::objField(this);
        // A disabled list is emptied rather than left alone, so the model gives up the devices it
        // had.
        _inputDeviceModel->updateDeviceList({});
    } else {
        _inputDeviceModel->updateDeviceList(inputs);
    }
    // Only an empty selection is filled here; a device chosen earlier stays, and onDeviceRemoved
    // deals with one that is gone.
    if (!_inputDevice) {
        setInputDevice(_inputDeviceModel->preferredDefaultDevice());
    }
    const QList<BassDeviceManager::Device> outputs = markHeadsets(_enumerator->devices(true));
    if (!_enableOutputDeviceList) {
        FLOG_INFO << "audio output device list is disabled" << flog::objField(this);
        _outputDeviceModel->updateDeviceList({});
    } else {
        _outputDeviceModel->updateDeviceList(outputs);
    }
    if (!_outputDevice) {
        setOutputDevice(_outputDeviceModel->preferredDefaultDevice());
    }
    emit audioDeviceListsUpdated();
}

void AudioDeviceManager::onDeviceRemoved(AudioDevice* device)
{
    // Both models report to this slot, so the device is compared with both selections. Without the
    // null test a null device would match an empty selection.
    if (device && device == _inputDevice) {
        FLOG_DEBUG << "input AudioDevice removed" << flog::objField(this)
                   << flog::field("device", AudioDevice::toString(device));
        // The replacement is selected before the loss is announced, so listeners already find the
        // new device.
        setInputDevice(_inputDeviceModel->preferredDefaultDevice());
        emit currentInputDeviceLost();
    }
    if (device && device == _outputDevice) {
        FLOG_DEBUG << "output AudioDevice destroyed" << flog::objField(this)
                   << flog::field("device", AudioDevice::toString(device));
        setOutputDevice(_outputDeviceModel->preferredDefaultDevice());
        emit currentOutputDeviceLost();
    }
}

void AudioDeviceManager::setInputDevice(AudioDevice* device)
{
    if (device == _inputDevice) {
        return;
    }
    FLOG_DEBUG << "set input device" << flog::objField(this)
               << flog::field("old", AudioDevice::toString(_inputDevice))
               << flog::field("new", AudioDevice::toString(device));
    _inputDevice = device;
    emit inputDeviceChanged(device);
}

void AudioDeviceManager::setOutputDevice(AudioDevice* device)
{
    if (device == _outputDevice) {
        return;
    }
    FLOG_DEBUG << "set output device" << flog::objField(this)
               << flog::field("old", AudioDevice::toString(_outputDevice))
               << flog::field("new", AudioDevice::toString(device));
    _outputDevice = device;
    emit outputDeviceChanged(device);
}

void AudioDeviceManager::setInputOpen(bool open)
{
    if (open == _inputOpen) {
        return;
    }
    // This is the wish, not the state: the device counts as open only when the backend reports
    // Opened.
    _inputOpen = open;
    FLOG_DEBUG << "setting input device open" << flog::objField(this) << flog::field("open", yesNo(open));
    emit inputOpenChanged(open);
}

void AudioDeviceManager::setOutputOpen(bool open)
{
    if (open == _outputOpen) {
        return;
    }
    _outputOpen = open;
    FLOG_DEBUG << "setting output device open" << flog::objField(this) << flog::field("open", yesNo(open));
    emit outputOpenChanged(open);
}

// Runs after each change of device or open flag, after a loss and from the retry timer. It works
// out the request from the current members, so calling it once too often asks the backend for the
// same thing again.
void AudioDeviceManager::updateInputDevice()
{
    const bool wantsOpen = _inputDevice && _inputOpen && !_shutdownMonitor->isShuttingDown();
    const bool isOpen = _inputState == Open;
    // This attempt replaces a pending retry; if it fails, setState starts the timer again.
    _inputRetryTimer.stop();
    FLOG_DEBUG << "update input device" << flog::objField(this) << flog::field("wantsOpen", yesNo(wantsOpen))
               << flog::field("isOpen", yesNo(isOpen))
               << flog::field("inputDevice", AudioDevice::toString(_inputDevice));
    // A refusal matters only while the microphone is wanted, so the flag is cleared with the wish
    // and not left standing.
    if (!wantsOpen && _microphoneAccessDenied) {
        _microphoneAccessDenied = false;
        emit microphoneAccessDeniedChanged(false);
    }
    _backend->setInputDevice(_inputDevice, wantsOpen);
}

void AudioDeviceManager::updateOutputDevice()
{
    const bool wantsOpen = _outputDevice && _outputOpen && !_shutdownMonitor->isShuttingDown();
    const bool isOpen = _outputState == Open;
    _outputRetryTimer.stop();
    // The player must be gone before the backend is asked to change the output it plays on.
    if (isOpen) {
        _testSoundPlayer.reset(); // made again once the device is open again
    }
    FLOG_DEBUG << "update output device" << flog::objField(this) << flog::field("wantsOpen", yesNo(wantsOpen))
               << flog::field("isOpen", yesNo(isOpen))
               << flog::field("outputDevice", AudioDevice::toString(_outputDevice));
    _backend->setOutputDevice(_outputDevice, wantsOpen);
}

void AudioDeviceManager::onInputResult(audio::DeviceOpenResult result)
{
    // Each result sets the flag, so anything other than AccessDenied also clears an earlier
    // refusal.
    setMicrophoneAccessDenied(result == audio::AccessDenied);
    switch (result) {
    case audio::Opened:
        setInputState(Open);
        emit inputDeviceReady();
        break;
    case audio::Closed:
        setInputState(Closed);
        break;
    case audio::AccessDenied:
    case audio::Error:
        setInputState(Error);
        break;
    case audio::DeviceLost:
        // The Error state starts the retry timer and updateInputDevice stops it to try at once;
        // the other order would leave a needless retry running behind the immediate attempt. The
        // rescan then lets the list catch up.
        setInputState(Error);
        updateInputDevice();
        rescan();
        break;
    }
}

void AudioDeviceManager::onOutputResult(audio::DeviceOpenResult result)
{
    switch (result) {
    case audio::Opened:
        setOutputState(Open);
        emit outputDeviceReady();
        break;
    case audio::Closed:
        setOutputState(Closed);
        break;
    case audio::AccessDenied:
    case audio::Error:
        setOutputState(Error);
        break;
    case audio::DeviceLost:
        _testSoundPlayer.reset();
        setOutputState(Error);
        updateOutputDevice();
        rescan();
        break;
    }
    // Runs after the new state is set, so a wanted test sound starts with an opened output and
    // ends with any other result.
    updateTestSoundPlayback();
}

void AudioDeviceManager::setInputState(State state)
{
    setState(false, state);
}

void AudioDeviceManager::setOutputState(State state)
{
    setState(true, state);
}

void AudioDeviceManager::setState(bool output, State state)
{
    QObject*& marker = output ? _outputOpenMarker : _inputOpenMarker;
    State& current = output ? _outputState : _inputState;
    // The marker object exists exactly while the device is open, and the shutdown monitor is given
    // each new one.
    if (state != Open) {
        delete marker;
        marker = nullptr;
        // This must stay before the comparison below: a retry that fails leaves the state at
        // Error, and it still has to start the timer for the next attempt.
        if (state == Error) {
            (output ? _outputRetryTimer : _inputRetryTimer).start(retryIntervalMs);
        }
    } else if (!marker) {
        marker = new QObject(this);
        _shutdownMonitor->add(marker);
    }
    if (state == current) {
        return;
    }
    FLOG_DEBUG << (output ? "output audio device state changed" : "input audio device state changed")
               << flog::objField(this) << flog::field("prevState", stateName(current))
               << flog::field("newState", stateName(state));
    current = state;
    if (output) {
        emit outputStateChanged(state);
    } else {
        emit inputStateChanged(state);
    }
}

void AudioDeviceManager::onDeviceLost(AudioDeviceType type, bool tryReopen)
{
    if (type != AudioDeviceType::Input) {
        _testSoundPlayer.reset();
        setOutputState(Error);
        // Without tryReopen the device is not given up: the Error state has started the retry
        // timer, so the next attempt only comes later.
        if (tryReopen) {
            updateOutputDevice();
        }
    } else {
        setInputState(Error);
        if (tryReopen) {
            updateInputDevice();
        }
    }
    rescan();
}

void AudioDeviceManager::setEnableInputDeviceList(bool enabled)
{
    if (enabled != _enableInputDeviceList) {
        _enableInputDeviceList = enabled;
        emit enableInputDeviceListChanged(enabled);
    }
}

void AudioDeviceManager::setEnableOutputDeviceList(bool enabled)
{
    if (enabled != _enableOutputDeviceList) {
        _enableOutputDeviceList = enabled;
        emit enableOutputDeviceListChanged(enabled);
    }
}

void AudioDeviceManager::onInputListSwitched()
{
    // Switching the list off is treated as a failure of the device: the state goes to Error, and
    // updateDeviceList then empties the model. Switching it on only fills the model again.
    if (!_enableInputDeviceList) {
        setInputState(Error);
        rescan();
    }
    updateDeviceList();
}

void AudioDeviceManager::onOutputListSwitched()
{
    if (!_enableOutputDeviceList) {
        _testSoundPlayer.reset();
        setOutputState(Error);
        rescan();
    }
    updateDeviceList();
}

// The meter runs only when it is wanted and the input is open. When it stops above zero, a last
// value of zero is emitted, so a display does not freeze at the old level.
void AudioDeviceManager::updateDecibelTimer()
{
    if (_decibelUpdateEnabled && _inputState == Open) {
        if (!_decibelTimer.isActive()) {
            FLOG_DEBUG << "starting decibel update timer" << flog::objField(this);
            _decibelTimer.start();
        }
        return;
    }
    if (_decibelTimer.isActive()) {
        FLOG_DEBUG << "stopping decibel update timer" << flog::objField(this);
        _decibelTimer.stop();
    }
    if (_decibel > 0.0f) {
        _decibel = 0.0f;
        emit decibelChanged(0.0f);
    }
}

void AudioDeviceManager::onDecibelTimerTick()
{
    _backend->restartPeakLevel();
    const float level = _backend->peakLevel();
    // A level of -15 dB lies 35 above the floor, and 35 / 70 gives 0.5; levels below -50 dB give 0
    // and those above +20 dB are cut to 1.
    const float value
        = level < meterFloorDb ? 0.0f : std::clamp((level - meterFloorDb) / meterRangeDb, 0.0f, 1.0f);
    if (!fuzzyEqual(value, _decibel)) {
        _decibel = value;
        emit decibelChanged(value);
    }
}

void AudioDeviceManager::setVadLevel(float level)
{
    // Two levels are kept, one for each noise reduction setting, and the caller changes the one in
    // use.
    if (_noiseReductionEnabled) {
        setVadLevelWithDenoiser(level);
    } else {
        setVadLevelWithoutDenoiser(level);
    }
}

void AudioDeviceManager::setVadLevelWithDenoiser(float level)
{
    // Clamping comes before the comparison, so a value repeated above the maximum is seen as
    // unchanged.
    level = std::clamp(level, 0.0f, vadLevelMaximumValue);
    if (fuzzyEqual(level, _vadLevelWithDenoiser)) {
        return;
    }
    _vadLevelWithDenoiser = level;
    emit vadLevelWithDenoiserChanged(level);
    // A level set for the other mode is stored but does not reach the backend until noise
    // reduction is switched.
    if (_noiseReductionEnabled) {
        emit effectiveVadLevelChanged(level);
    }
}

void AudioDeviceManager::setVadLevelWithoutDenoiser(float level)
{
    level = std::clamp(level, 0.0f, vadLevelMaximumValue);
    if (fuzzyEqual(level, _vadLevelWithoutDenoiser)) {
        return;
    }
    _vadLevelWithoutDenoiser = level;
    emit vadLevelWithoutDenoiserChanged(level);
    if (!_noiseReductionEnabled) {
        emit effectiveVadLevelChanged(level);
    }
}

void AudioDeviceManager::setNoiseReductionEnabled(bool noiseReductionEnabled)
{
    if (noiseReductionEnabled == _noiseReductionEnabled) {
        return;
    }
    _noiseReductionEnabled = noiseReductionEnabled;
    // Told directly, not through a signal, and before the level: the backend then has the new mode
    // when the matching threshold arrives.
    _backend->enableNoiseReduction(noiseReductionEnabled);
    emit noiseReductionEnabledChanged(noiseReductionEnabled);
    // The other stored level now applies, so it is sent even though neither level was changed.
    emit effectiveVadLevelChanged(effectiveVadLevel());
}

void AudioDeviceManager::setVolumeOutputModifier(float value)
{
    if (fuzzyEqual(value, _volumeOutputModifier)) {
        return;
    }
    _volumeOutputModifier = value;
    emit volumeOutputModifierChanged(value);
}

void AudioDeviceManager::setMuteOutput(bool muteOutput)
{
    if (muteOutput != _muteOutput) {
        _muteOutput = muteOutput;
        emit muteOutputChanged(muteOutput);
    }
}

void AudioDeviceManager::setAecEnabled(bool enabled)
{
    if (enabled == _aecEnabled) {
        return;
    }
    _aecEnabled = enabled;
    FLOG_INFO << "toggling AEC" << flog::objField(this) << flog::field("aecEnabled", yesNo(enabled));
    emit aecEnabledChanged(enabled);
}

void AudioDeviceManager::setPushToTalkActive(bool active)
{
    if (active != _pushToTalkActive) {
        _pushToTalkActive = active;
        emit pushToTalkActiveChanged(active);
    }
}

void AudioDeviceManager::setInputSendEnabled(bool enabled)
{
    if (enabled != _inputSendEnabled) {
        _inputSendEnabled = enabled;
        emit inputSendEnabledChanged(enabled);
    }
}

void AudioDeviceManager::setDecibelUpdateEnabled(bool enabled)
{
    if (enabled != _decibelUpdateEnabled) {
        _decibelUpdateEnabled = enabled;
        emit decibelUpdateEnabledChanged(enabled);
    }
}

void AudioDeviceManager::setMicrophoneAccessDenied(bool denied)
{
    // Repeated refusals during the retries emit one signal.
    if (denied != _microphoneAccessDenied) {
        _microphoneAccessDenied = denied;
        emit microphoneAccessDeniedChanged(denied);
    }
}

void AudioDeviceManager::setWaveInputFile(const QString& file)
{
    if (file != _waveInputFile) {
        _waveInputFile = file;
        emit waveInputFileChanged(file);
    }
}

void AudioDeviceManager::setWaveInputPaused(bool paused)
{
    if (paused != _waveInputPaused) {
        _waveInputPaused = paused;
        emit waveInputPausedChanged(paused);
    }
}

void AudioDeviceManager::setMonitorDevice(AudioDevice* device)
{
    AudioDevice* previous = monitorDevice();
    _backend->setMonitorDevice(device);
    // The device is read back instead of taken from the argument, so the signal reports what is in
    // force after the call.
    AudioDevice* current = monitorDevice();
    if (current != previous) {
        FLOG_DEBUG << "set monitor device" << flog::objField(this)
                   << flog::field("prev", AudioDevice::toString(previous))
                   << flog::field("cur", AudioDevice::toString(current));
        emit monitorDeviceChanged(current);
    }
}

void AudioDeviceManager::setMonitorStage(AudioPipelineStage::Type stage)
{
    const AudioPipelineStage::Type previous = _backend->monitorStage();
    _backend->setMonitorStage(stage);
    if (_backend->monitorStage() != previous) {
        emit monitorStageChanged();
    }
}

void AudioDeviceManager::setDeviceOpenDebugDelay(float delay)
{
    if (delay != _backend->deviceOpenDebugDelay()) {
        _backend->setDeviceOpenDebugDelay(delay);
        emit deviceOpenDebugDelayChanged(delay);
    }
}

void AudioDeviceManager::setPlayTestSound(bool play)
{
    if (play == _playTestSound) {
        return;
    }
    // Only the wish is stored while the output is not open; the sound then starts from
    // onOutputResult.
    _playTestSound = play;
    FLOG_DEBUG << "changing playTestSound flag" << flog::objField(this) << flog::field("playTestSound", play);
    emit playTestSoundChanged(play);
}

void AudioDeviceManager::updateTestSoundPlayback()
{
    if (_outputState == Open && _playTestSound) {
        // A player already running is kept, so another result does not restart the sound. If none
        // could be made, the next call tries again.
        if (!_testSoundPlayer) {
            _testSoundPlayer.reset(getAudioPlayer(QString::fromLatin1(testSoundUrl)));
            if (_testSoundPlayer) {
                _testSoundPlayer->play(true);
            }
        }
        return;
    }
    _testSoundPlayer.reset();
}

// Opens the name as an audio file first and, if that throws, as a music file. The first failure is
// not logged, since the second type may still succeed; when both fail, the second failure is
// logged and null returned. The caller owns the player.
AudioPlayerBase* AudioDeviceManager::getAudioPlayer(const QString& filename)
{
    try {
        return new BassAudioFilePlayer(filename);
    } catch (const flog::exception&) {
        try {
            return new BassMusicFilePlayer(filename);
        } catch (flog::exception& e) {
            flog::global_logger.error(__FILE__, __LINE__, "AudioDeviceManager::getAudioPlayer")
                << std::move(e);
        }
    }
    return nullptr;
}

// Takes samples instead of a file, so there is no second player type to try; a failure is logged
// and gives null. The caller owns the result.
AudioPlayerBase* AudioDeviceManager::getAudioPlayer(QList<float> samples, int channels, int sampleRate)
{
    try {
        return new BassAudioFilePlayer(std::move(samples), channels, sampleRate);
    } catch (flog::exception& e) {
        flog::global_logger.error(__FILE__, __LINE__, "AudioDeviceManager::getAudioPlayer") << std::move(e);
    }
    return nullptr;
}

// The open flags are cleared first, which sends the closing requests through the connected slots.
// Releasing the enumerator afterwards makes later rescans do nothing, and the shutdown test in
// updateInputDevice and updateOutputDevice keeps a later wish from opening a device again.
void AudioDeviceManager::onShutdownRequested()
{
    setInputOpen(false);
    setOutputOpen(false);
    releaseEnumerator();
}
