/*
 * Declares a QObject facade that keeps the wanted and observed state of one input and one output
 * device and hands signal-processing settings to a backend. Some getters answer from fields held
 * here, while others ask the backend at each call and so need _backend to be set first. Input and
 * output are mirrored in separate fields, retry timers and result handlers. The AudioDevice
 * pointers are borrowed: AudioDeviceModel creates the devices as its children and deletes them
 * when a scan no longer lists them. QML bindings follow changes through the NOTIFY signals, so
 * code that alters a value must also see that its signal is emitted.
 */
#pragma once

// The one object through which the user interface and the application core drive local audio:
// the device lists, the chosen input and output with the wish to have each open and the state
// each is observed in, retries of failed devices, the microphone meter, the voice-activation
// levels, the output volume, and the engine's switches.

#include <memory>

#include <QObject>
#include <QPointer>
#include <QTimer>

#include "audio/audio_device.h"
#include "audio/audio_device_model.h"
#include "audio/audio_device_type.h"
#include "audio/audio_pipeline_stage.h"
#include "audio/bass_audio_backend.h"
#include "audio/communication_device.h"
#include "audio/device_open_result.h"
#include "audio/vad_detector.h"

// Forward declarations are enough for the raw pointers to these types; code that calls into one of
// them has to include its header itself.
class AudioPlayerBase;
class BassDeviceManager;
class ShutdownMonitor;
class ShutdownRegistry;

// A QML binding does not watch properties marked CONSTANT after reading them, so the models and
// backend objects behind them must not be swapped once the interface has seen them.
class AudioDeviceManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(AudioDeviceModel* inputDeviceModel READ inputDeviceModel CONSTANT)
    Q_PROPERTY(AudioDeviceModel* outputDeviceModel READ outputDeviceModel CONSTANT)
    Q_PROPERTY(CommunicationDeviceModel* communicationDeviceModel READ communicationDeviceModel CONSTANT)
    Q_PROPERTY(bool inputOpen READ inputOpen WRITE setInputOpen NOTIFY inputOpenChanged)
    Q_PROPERTY(AudioDevice* inputDevice READ inputDevice WRITE setInputDevice NOTIFY inputDeviceChanged)
    Q_PROPERTY(State inputState READ inputState NOTIFY inputStateChanged)
    Q_PROPERTY(bool outputOpen READ outputOpen WRITE setOutputOpen NOTIFY outputOpenChanged)
    Q_PROPERTY(AudioDevice* outputDevice READ outputDevice WRITE setOutputDevice NOTIFY outputDeviceChanged)
    Q_PROPERTY(State outputState READ outputState NOTIFY outputStateChanged)
    Q_PROPERTY(
        bool pushToTalkActive READ pushToTalkActive WRITE setPushToTalkActive NOTIFY pushToTalkActiveChanged)
    Q_PROPERTY(
        bool inputSendEnabled READ inputSendEnabled WRITE setInputSendEnabled NOTIFY inputSendEnabledChanged)
    Q_PROPERTY(RefCounter* testModeRefCounter READ testModeRefCounter CONSTANT)
    Q_PROPERTY(float decibel READ decibel NOTIFY decibelChanged)
    Q_PROPERTY(bool decibelUpdateEnabled READ decibelUpdateEnabled WRITE setDecibelUpdateEnabled NOTIFY
            decibelUpdateEnabledChanged)
    Q_PROPERTY(float vadLevelWithoutDenoiser READ vadLevelWithoutDenoiser WRITE setVadLevelWithoutDenoiser
            NOTIFY effectiveVadLevelChanged)
    Q_PROPERTY(float vadLevelWithDenoiser READ vadLevelWithDenoiser WRITE setVadLevelWithDenoiser NOTIFY
            effectiveVadLevelChanged)
    Q_PROPERTY(float vadLevelMaximum READ vadLevelMaximum CONSTANT)
    Q_PROPERTY(float volumeOutputModifierMin READ volumeOutputModifierMin CONSTANT)
    Q_PROPERTY(float volumeOutputModifierMax READ volumeOutputModifierMax CONSTANT)
    Q_PROPERTY(float volumeOutputModifier READ volumeOutputModifier WRITE setVolumeOutputModifier NOTIFY
            volumeOutputModifierChanged)
    Q_PROPERTY(bool muteOutput READ muteOutput WRITE setMuteOutput NOTIFY muteOutputChanged)
    Q_PROPERTY(bool playTestSound READ playTestSound WRITE setPlayTestSound NOTIFY playTestSoundChanged)
    Q_PROPERTY(bool enableInputDeviceList READ enableInputDeviceList WRITE setEnableInputDeviceList NOTIFY
            enableInputDeviceListChanged)
    Q_PROPERTY(bool enableOutputDeviceList READ enableOutputDeviceList WRITE setEnableOutputDeviceList NOTIFY
            enableOutputDeviceListChanged)
    Q_PROPERTY(bool microphoneAccessDenied READ microphoneAccessDenied WRITE setMicrophoneAccessDenied NOTIFY
            microphoneAccessDeniedChanged)
    Q_PROPERTY(
        bool userInteractionRequired READ userInteractionRequired NOTIFY userInteractionRequiredChanged)
    Q_PROPERTY(bool aecAvailable READ aecAvailable CONSTANT)
    Q_PROPERTY(bool aecEnabled READ aecEnabled WRITE setAecEnabled NOTIFY aecEnabledChanged)
    Q_PROPERTY(WebRTCAudioProcessor* webRTCAudioProcessor READ webRTCAudioProcessor CONSTANT)
    Q_PROPERTY(VADDetector::Modes vadModes READ vadModes WRITE setVadModes NOTIFY vadModesChanged)
    Q_PROPERTY(bool noiseReductionEnabled READ noiseReductionEnabled WRITE setNoiseReductionEnabled NOTIFY
            noiseReductionEnabledChanged)
    Q_PROPERTY(bool voiceActivityDetected READ voiceActivityDetected NOTIFY voiceActivityDetectedChanged)
    Q_PROPERTY(
        AudioDevice* monitorDevice READ monitorDevice WRITE setMonitorDevice NOTIFY monitorDeviceChanged)
    Q_PROPERTY(AudioPipelineStage::Type monitorStage READ monitorStage WRITE setMonitorStage NOTIFY
            monitorStageChanged)
    Q_PROPERTY(QString waveInputFile READ waveInputFile WRITE setWaveInputFile NOTIFY waveInputFileChanged)
    Q_PROPERTY(
        bool waveInputPaused READ waveInputPaused WRITE setWaveInputPaused NOTIFY waveInputPausedChanged)
    Q_PROPERTY(float deviceOpenDebugDelay READ deviceOpenDebugDelay WRITE setDeviceOpenDebugDelay NOTIFY
            deviceOpenDebugDelayChanged)
public:
    // The observed state is separate from the wish held in inputOpen and outputOpen, so a device
    // can be wanted open while its state is still Closed or is Error. Code that needs a working
    // device must look at the state, not at the wish.
    enum State { Closed = 0, Open = 1, Error = 2 };
    Q_ENUM(State)

    static constexpr float vadLevelMaximumValue = 0.85f;
    // Both intervals are in milliseconds, the unit QTimer takes: 5000 is five seconds, and 100
    // allows at most ten ticks a second.
    static constexpr int retryIntervalMs = 5000;
    static constexpr int decibelIntervalMs = 100;

    AudioDeviceManager(ShutdownRegistry* registry, QObject* parent = nullptr);
    // Has to be defined where AudioPlayerBase is a complete type, because destroying the
    // unique_ptr member deletes a player. Defaulting it in this header would fail to compile for
    // users that see only the forward declaration.
    ~AudioDeviceManager() override;

    AudioDeviceModel* inputDeviceModel() const { return _inputDeviceModel; }
    AudioDeviceModel* outputDeviceModel() const { return _outputDeviceModel; }
    // Not const, unlike its neighbours, because it hands out a mutable pointer to a member held by
    // value. The pointer is never null and stays valid exactly as long as this manager lives.
    CommunicationDeviceModel* communicationDeviceModel() { return &_communicationDeviceModel; }
    BassAudioBackend* backend() const { return _backend; }
    // Can return null, since the QPointer behind it clears itself when the enumerator is
    // destroyed. Check the result at each use instead of keeping it.
    BassDeviceManager* deviceEnumerator() const { return _enumerator; }

    bool inputOpen() const { return _inputOpen; }
    void setInputOpen(bool open);
    AudioDevice* inputDevice() const { return _inputDevice; }
    void setInputDevice(AudioDevice* device);
    State inputState() const { return _inputState; }
    bool outputOpen() const { return _outputOpen; }
    void setOutputOpen(bool open);
    AudioDevice* outputDevice() const { return _outputDevice; }
    void setOutputDevice(AudioDevice* device);
    State outputState() const { return _outputState; }
    bool pushToTalkActive() const { return _pushToTalkActive; }
    void setPushToTalkActive(bool active);
    bool inputSendEnabled() const { return _inputSendEnabled; }
    void setInputSendEnabled(bool enabled);
    // Goes through _backend without a null check, as do the other forwarding getters, so it may be
    // called only while the backend exists.
    RefCounter* testModeRefCounter() const { return _backend->testModeRefCounter(); }
    float decibel() const { return _decibel; }
    bool decibelUpdateEnabled() const { return _decibelUpdateEnabled; }
    void setDecibelUpdateEnabled(bool enabled);
    float vadLevelWithoutDenoiser() const { return _vadLevelWithoutDenoiser; }
    float vadLevelWithDenoiser() const { return _vadLevelWithDenoiser; }
    float vadLevelMaximum() const { return vadLevelMaximumValue; }
    float volumeOutputModifierMin() const { return 0.0f; }
    // Taken from the backend's own constant, so the limit shown to the interface and the one the
    // backend declares cannot drift apart.
    float volumeOutputModifierMax() const { return BassAudioBackend::maxOutputVolumeModifier; }
    float volumeOutputModifier() const { return _volumeOutputModifier; }
    bool muteOutput() const { return _muteOutput; }
    bool playTestSound() const { return _playTestSound; }
    void setPlayTestSound(bool play);
    bool enableInputDeviceList() const { return _enableInputDeviceList; }
    void setEnableInputDeviceList(bool enabled);
    bool enableOutputDeviceList() const { return _enableOutputDeviceList; }
    void setEnableOutputDeviceList(bool enabled);
    bool microphoneAccessDenied() const { return _microphoneAccessDenied; }
    void setMicrophoneAccessDenied(bool denied);
    // A fixed answer, like aecAvailable below: neither depends on a field or on the backend.
    bool userInteractionRequired() const { return false; }
    bool aecAvailable() const { return true; }
    bool aecEnabled() const { return _aecEnabled; }
    void setAecEnabled(bool enabled);
    WebRTCAudioProcessor* webRTCAudioProcessor() const { return _backend->webRTCAudioProcessor(); }
    VADDetector::Modes vadModes() const { return _backend->vadModes(); }
    // Keeps no copy here and emits nothing itself. Bindings to vadModes are refreshed only by
    // vadModesChanged, so that signal has to be raised in response to the backend's change.
    void setVadModes(VADDetector::Modes modes) { _backend->setVadModes(modes); }
    bool noiseReductionEnabled() const { return _noiseReductionEnabled; }
    bool voiceActivityDetected() const { return _backend->voiceActivityDetected(); }
    // The cast is needed because the backend hands out a pointer to const while the property type
    // is a plain AudioDevice pointer. It grants callers write access to the device, so changes
    // made through it affect the object shared with the device model.
    AudioDevice* monitorDevice() const { return const_cast<AudioDevice*>(_backend->monitorDevice()); }
    void setMonitorDevice(AudioDevice* device);
    AudioPipelineStage::Type monitorStage() const { return _backend->monitorStage(); }
    void setMonitorStage(AudioPipelineStage::Type stage);
    QString waveInputFile() const { return _waveInputFile; }
    void setWaveInputFile(const QString& file);
    bool waveInputPaused() const { return _waveInputPaused; }
    void setWaveInputPaused(bool paused);
    float deviceOpenDebugDelay() const { return _backend->deviceOpenDebugDelay(); }
    void setDeviceOpenDebugDelay(float delay);

    // The player for a sound file (a sample, else a music), or null with an error record; the
    // caller owns it.
    static AudioPlayerBase* getAudioPlayer(const QString& filename);
    // A sample player of interleaved float samples, or null with an error record.
    static AudioPlayerBase* getAudioPlayer(QList<float> samples, int channels, int sampleRate);
    // This is a URL with the qrc scheme, not the ":/" path that QFile expects, so code that reads
    // the file through QFile must convert it first.
    static constexpr const char* testSoundUrl = "qrc:/qt/qml/Korvanta/Assets/Sounds/speaker_test.wav";
    // The manager keeps ownership. The result is null while no player is held and dangles once the
    // unique_ptr is reset.
    AudioPlayerBase* testSoundPlayerForTesting() const { return _testSoundPlayer.get(); }

    // Test-only: the retry and meter timers, to drive them without waiting.
    QTimer* inputRetryTimerForTesting() { return &_inputRetryTimer; }
    QTimer* outputRetryTimerForTesting() { return &_outputRetryTimer; }
    QTimer* decibelTimerForTesting() { return &_decibelTimer; }

public slots:
    void updateDeviceList();
    void setVadLevel(float level);
    void setVadLevelWithDenoiser(float level);
    void setVadLevelWithoutDenoiser(float level);
    void setMuteOutput(bool muteOutput);
    void setVolumeOutputModifier(float value);
    void setNoiseReductionEnabled(bool noiseReductionEnabled);
    // As slots, this getter and the compressor calls below can be invoked from QML without being
    // properties. They therefore have no change signal, and a display that shows them must ask
    // again to stay current.
    double getCPU() const { return _backend->cpuUsage(); }
    // Index and value are passed on unchanged, so which indexes exist and what range a value may
    // have is for the backend to decide.
    void setMediaCompressorParameter(int index, float value)
    {
        _backend->setMediaCompressorParameter(index, value);
    }
    float getMediaCompressorParameter(int index) const
    {
        return _backend->getMediaCompressorParameter(index);
    }
    QString getMediaCompressorParameterDisplay(int index) const
    {
        return _backend->getMediaCompressorParameterDisplay(index);
    }
    QString getMediaCompressorParameterName(int index) const
    {
        return _backend->getMediaCompressorParameterName(index);
    }

signals:
    void inputOpenChanged(bool opened);
    void inputDeviceChanged(AudioDevice* device);
    // The type is written with its class name because moc records signatures as text; string-based
    // connections must spell it the same way to match.
    void inputStateChanged(AudioDeviceManager::State state);
    void inputDeviceReady();
    void outputOpenChanged(bool opened);
    void outputDeviceChanged(AudioDevice* device);
    void outputStateChanged(AudioDeviceManager::State state);
    void outputDeviceReady();
    void monitorDeviceChanged(AudioDevice* device);
    void monitorStageChanged();
    void audioDeviceListsUpdated();
    void pushToTalkActiveChanged(bool pushToTalkActive);
    void inputSendEnabledChanged(bool enabled);
    void decibelChanged(float decibel);
    void decibelUpdateEnabledChanged(bool enabled);
    // Both level properties name this as their NOTIFY signal, so a binding to either is re-read
    // only when it fires. The two signals that follow are tied to no property and serve direct
    // connections.
    void effectiveVadLevelChanged(float vadLevel);
    void vadLevelWithDenoiserChanged(float vadLevelWithDenoiser);
    void vadLevelWithoutDenoiserChanged(float vadLevelWithoutDenoiser);
    void volumeOutputModifierChanged(float volumeOutputModifier);
    void muteOutputChanged(bool muteOutput);
    void microphoneAmpChanged(float microphoneAmp);
    void playTestSoundChanged(bool playTestSound);
    void enableInputDeviceListChanged(bool enabled);
    void enableOutputDeviceListChanged(bool enabled);
    void aecEnabledChanged(bool enabled);
    void currentInputDeviceLost();
    void currentOutputDeviceLost();
    void noiseReductionEnabledChanged(bool noiseReductionEnabled);
    void voiceActivityDetectedChanged(bool voiceActivityDetected);
    void microphoneAccessDeniedChanged(bool microphoneAccessDenied);
    void userInteractionRequiredChanged(bool userInteractionRequired);
    // No property or getter here exposes this value, so a listener that needs it later must store
    // what the signal delivers. The same holds for microphoneAmpChanged.
    void vadProbabilityChanged(float vadProbability);
    void vadModesChanged();
    void waveInputFileChanged(QString filename);
    void waveInputPausedChanged(bool paused);
    void deviceOpenDebugDelayChanged(float delay);

private slots:
    // Because of the default argument, moc also registers a form with the type alone. A
    // string-based connection from a signal with one argument can use it, and tryReopen is then
    // false.
    void onDeviceLost(AudioDeviceType type, bool tryReopen = false);
    void onDecibelTimerTick();
    void updateDecibelTimer();
    void updateInputDevice();
    void updateOutputDevice();
    void onDeviceRemoved(AudioDevice* device);
    void updateTestSoundPlayback();

private:
    void onInputResult(audio::DeviceOpenResult result);
    void onOutputResult(audio::DeviceOpenResult result);
    void setInputState(State state);
    void setOutputState(State state);
    void setState(bool output, State state);
    void onInputListSwitched();
    void onOutputListSwitched();
    void onShutdownRequested();
    void releaseEnumerator();
    void rescan();
    // Picks the level that belongs to the present noise-reduction setting. With 0.3 stored for the
    // denoiser and 0.6 without it, the result is 0.3 while noise reduction is on and 0.6 once it
    // is off. Toggling the switch can thus change the effective level although neither stored
    // level was touched.
    float effectiveVadLevel() const
    {
        return _noiseReductionEnabled ? _vadLevelWithDenoiser : _vadLevelWithoutDenoiser;
    }

    bool _enableInputDeviceList = true;
    bool _enableOutputDeviceList = true;
    // Borrowed from a device model and not cleared automatically. After a removal the object lives
    // only until its deferred deletion runs, so this pointer must be dropped while deviceRemoved
    // is being handled. The same applies to _outputDevice.
    AudioDevice* _inputDevice = nullptr;
    QObject* _inputOpenMarker = nullptr;
    State _inputState = Closed;
    bool _inputOpen = false;
    AudioDevice* _outputDevice = nullptr;
    QObject* _outputOpenMarker = nullptr;
    State _outputState = Closed;
    bool _outputOpen = false;
    // Has no initialiser, like the two device model pointers below, so the constructor must set
    // all three before anything reads them.
    ShutdownMonitor* _shutdownMonitor;
    bool _pushToTalkActive = false;
    bool _inputSendEnabled = true;
    AudioDeviceModel* _inputDeviceModel;
    AudioDeviceModel* _outputDeviceModel;
    CommunicationDeviceModel _communicationDeviceModel;
    BassAudioBackend* _backend = nullptr;
    QPointer<BassDeviceManager> _enumerator;
    float _decibel = 0.0f;
    bool _decibelUpdateEnabled = false;
    // With these defaults effectiveVadLevel() returns -1 whichever way noise reduction is
    // switched, until a level is stored.
    float _vadLevelWithDenoiser = -1.0f;
    float _vadLevelWithoutDenoiser = -1.0f;
    // Lies below volumeOutputModifierMin(), which is 0, so even a first setting of 0 differs from
    // the stored value and can be recognised as a change.
    float _volumeOutputModifier = -1.0f;
    bool _muteOutput = false;
    QTimer _decibelTimer;
    QTimer _inputRetryTimer;
    QTimer _outputRetryTimer;
    // aecEnabled() answers from this copy without asking the backend, so a change made directly on
    // the backend would not show here. _noiseReductionEnabled works the same way and also selects
    // the effective level.
    bool _aecEnabled = true;
    bool _noiseReductionEnabled = true;
    bool _playTestSound = false;
    bool _microphoneAccessDenied = false;
    QString _waveInputFile;
    bool _waveInputPaused = false;
    // Declared last and so destroyed first among the members, before the timers and device
    // pointers above it. QObject children of the manager go later still, in the base destructor.
    std::unique_ptr<AudioPlayerBase> _testSoundPlayer;
};

// The headset words: a device whose name holds one of them is likely a headset.
bool nameSuggestsHeadset(const QString& name);
