/*
 * Drives the audio side of a client from command-line options and reports it as JSON lines on
 * standard output. Options are parsed one at a time, then checked together; the constructor
 * applies them and picks devices as the lists fill, and connectStreams later hooks in the encoder
 * and the participants. Jitter-buffer ticks are queued to the probe's thread and counted per
 * participant, and the one-second timer attaches to new decoders, prints the counts and clears
 * them. As ticks and timer share one thread, the counts need no lock.
 */
#include "room_probe_audio.h"

#include <iostream>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaEnum>
#include <QThread>

#include "audio/audio_decoder.h"
#include "audio/audio_device_manager.h"
#include "audio/audio_device_model.h"
#include "audio/audio_encoder.h"
#include "audio/audio_file_source.h"
#include "audio/bass_audio_backend.h"
#include "audio/system_audio_capture_pulse.h"
#include "base/utils_base.h"
#include "core/flog.h"
#include "media/stream_manager.h"
#include "media/user_media.h"
#include "roomstate/media_server_list_handler.h"
#include "roomstate/user.h"
#include "roomstate/user_model.h"

namespace {

// How long the named devices may take to show up in the lists.
constexpr int deviceWaitMs = 10000;

void printJson(const QJsonObject& object)
{
    std::cout << QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString() << std::endl;
}

QString stateKey(AudioDeviceManager::State state)
{
    const char* key = QMetaEnum::fromType<AudioDeviceManager::State>().valueToKey(state);
    return QString::fromLatin1(key ? key : "invalid");
}

// Accepts exactly "on" or "off", case included, and leaves the target alone otherwise. Storing 0
// or 1 keeps -1 free to mean that the option was not given.
bool parseSwitch(const QString& value, int* target)
{
    if (value != "on" && value != "off") {
        return false;
    }
    *target = value == "on" ? 1 : 0;
    return true;
}

} // namespace

bool isProbeAudioOption(const QString& option)
{
    return option == "--audio" || option == "--vad-modes" || option == "--noise-reduction"
        || option == "--aec" || option == "--audio-file" || option == "--share-audio";
}

// A false result can leave the options partly changed, because some branches store the value
// before judging it, so the caller has to drop them then. A repeated option overwrites the earlier
// one, except that "all" and a PID for --share-audio are kept side by side, and startShare prefers
// "all".
bool parseProbeAudioOption(
    const QString& option, const QString& value, ProbeAudioOptions* options, QString* problem)
{
    bool ok = true;
    if (option == "--audio") {
        // "mic, default" gives "mic" and "default". A device name that holds a comma makes three
        // parts and fails, so such a device has to be given by its id.
        const QStringList devices = value.split(',');
        ok = devices.size() == 2 && !devices[0].trimmed().isEmpty() && !devices[1].trimmed().isEmpty();
        if (ok) {
            options->enabled = true;
            options->input = devices[0].trimmed();
            options->output = devices[1].trimmed();
        }
    } else if (option == "--vad-modes") {
        const int modes = value.toInt(&ok);
        // toInt yields 0 for text that is no number, so its ok has to stay in the test. 0 to 31
        // covers the combinations of five flag bits.
        ok = ok && modes >= 0 && modes <= 31;
        options->vadModes = modes;
    } else if (option == "--noise-reduction") {
        ok = parseSwitch(value, &options->noiseReduction);
    } else if (option == "--aec") {
        ok = parseSwitch(value, &options->aec);
    } else if (option == "--audio-file") {
        options->file = value;
        ok = !value.isEmpty();
    } else if (option == "--share-audio") {
        if (value == "all") {
            options->shareAll = true;
        } else {
            options->sharePid = value.toLongLong(&ok);
            // 0 is refused because startShare passes 0 to the capture to mean "all".
            ok = ok && options->sharePid > 0;
        }
    } else {
        ok = false;
    }
    if (!ok) {
        *problem = "option '" + option + "' has a wrong value '" + value + "'";
    }
    return ok;
}

bool checkProbeAudioOptions(const ProbeAudioOptions& options, QString* problem)
{
    // Each field is compared with its unset value, not with "off": "--aec off" stores 0, which
    // still counts as a given option and needs --audio.
    const bool extras = options.vadModes >= 0 || options.noiseReduction >= 0 || options.aec >= 0
        || !options.file.isEmpty() || options.shareAll || options.sharePid > 0;
    if (extras && !options.enabled) {
        *problem = QStringLiteral("the audio options need --audio IN,OUT");
        return false;
    }
    return true;
}

ProbeAudio::ProbeAudio(const ProbeAudioOptions& options, ShutdownRegistry* registry, QObject* parent)
    : QObject(parent)
    , _options(options)
    , _lineTimer(this)
    , _deviceTimer(this)
{
    qRegisterMetaType<AudioData>();
    _manager = new AudioDeviceManager(registry, this);
    BassAudioBackend* backend = _manager->backend();
    if (_options.vadModes >= 0) {
        _manager->setVadModes(VADDetector::Modes(_options.vadModes));
    }
    if (_options.noiseReduction >= 0) {
        _manager->setNoiseReductionEnabled(_options.noiseReduction == 1);
        backend->enableNoiseReduction(_options.noiseReduction == 1);
    }
    if (_options.aec >= 0) {
        _manager->setAecEnabled(_options.aec == 1);
        backend->setAecEnabled(_options.aec == 1);
    }
    // What the user interface does once in a call: both devices wanted open, the microphone sent.
    _manager->setPushToTalkActive(true);
    _manager->setInputSendEnabled(true);
    _manager->setInputOpen(true);
    _manager->setOutputOpen(true);

    // A list may fill row by row or by a reset, so both signals lead to chooseDevices, which skips
    // a direction already chosen.
    for (AudioDeviceModel* model : { _manager->inputDeviceModel(), _manager->outputDeviceModel() }) {
        connect(model, &QAbstractItemModel::rowsInserted, this, &ProbeAudio::chooseDevices);
        connect(model, &QAbstractItemModel::modelReset, this, &ProbeAudio::chooseDevices);
    }
    connect(_manager, &AudioDeviceManager::inputStateChanged, this, [](AudioDeviceManager::State state) {
        printJson({ { "audioInput", stateKey(state) } });
    });
    connect(_manager, &AudioDeviceManager::outputStateChanged, this, [](AudioDeviceManager::State state) {
        printJson({ { "audioOutput", stateKey(state) } });
    });
    _deviceTimer.setSingleShot(true);
    connect(&_deviceTimer, &QTimer::timeout, this, [this] {
        // The timer is not stopped on success, so the flags decide whether there is anything to
        // report. The list signals stay connected afterwards, and a device that appears late is
        // still taken.
        if (!_inputChosen || !_outputChosen) {
            FLOG_ERROR << "audio device not found" << flog::field("input", _options.input)
                       << flog::field("output", _options.output) << flog::field("inputFound", _inputChosen)
                       << flog::field("outputFound", _outputChosen);
            printJson({ { "audioError", QStringLiteral("device not found") } });
        }
    });
    _deviceTimer.start(deviceWaitMs);
    // Devices already listed by now send no further signal, so one look is taken directly.
    chooseDevices();

    if (!_options.file.isEmpty()) {
        try {
            // If this throws, _file stays null, and onEncoder then leaves the microphone's packets
            // in place.
            _file = new OpusFileSource(_options.file, this);
        } catch (const flog::exception& e) {
            FLOG_ERROR << "audio file not usable" << flog::field("filename", _options.file)
                       << flog::field("error", QString::fromUtf8(e.what()));
            printJson({ { "audioError", QStringLiteral("failed to open file") } });
        }
    }
    if (_options.shareAll || _options.sharePid > 0) {
        startShare();
    }

    _lineTimer.setInterval(1000);
    connect(&_lineTimer, &QTimer::timeout, this, &ProbeAudio::printLine);
    _lineTimer.start();
}

ProbeAudio::~ProbeAudio()
{
    if (_share) {
        // The worker goes on its own thread, whose loop runs the deletion; the thread is ended
        // from there too, since this thread's loop no longer runs the queued quit.
        _share->requestStop();
        QThread* thread = _share->thread();
        connect(
            _share, &QObject::destroyed, thread, [thread] { thread->quit(); }, Qt::DirectConnection);
        _share->deleteLater();
        _share = nullptr;
        if (thread && !thread->wait(5000)) {
            FLOG_WARNING << "the system sound capture thread did not end";
        }
    }
}

void ProbeAudio::connectStreams(StreamManager* streams, UserModel* users)
{
    _streams = streams;
    _users = users;
    // Connected before the upstream is enabled, so that an encoder which enabling it brings about
    // is not missed.
    connect(streams, &StreamManager::selfUserAudioEncoderChanged, this, &ProbeAudio::onEncoder);
    streams->audioUpstreamHandler()->setEnabled(true);
    // In the room the media servers are asked for, so that the upstream finds one.
    MediaServerListHandler* lists = streams->serverList();
    // The request needs both the handler enabled and the own user present, and these can come in
    // either order. So both signals are watched and each checks the other condition: whichever
    // comes last sends the request. A list that already has servers is not asked for again.
    const auto ask = [lists] {
        if (lists->enabled() && lists->audioServers().isEmpty()) {
            lists->refreshLists();
        }
    };
    connect(users, &UserModel::selfChanged, this, [ask](User* self) {
        if (self) {
            ask();
        }
    });
    connect(lists, &MediaServerListHandler::enabledChanged, this, [ask, users] {
        if (users->self()) {
            ask();
        }
    });
}

// Searches the whole list by id before trying names, so an id wins over an equal name in an
// earlier row; among equal names the first row wins. Null means not found so far, and
// chooseDevices tries again on the next list change.
AudioDevice* ProbeAudio::resolve(AudioDeviceModel* model, const QString& wanted) const
{
    if (wanted == "default") {
        return model->defaultDevice() ? model->defaultDevice() : model->preferredDefaultDevice();
    }
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->deviceAt(row)->id() == wanted) {
            return model->deviceAt(row);
        }
    }
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->deviceAt(row)->name() == wanted) {
            return model->deviceAt(row);
        }
    }
    return nullptr;
}

void ProbeAudio::chooseDevices()
{
    if (!_inputChosen) {
        if (AudioDevice* device = resolve(_manager->inputDeviceModel(), _options.input)) {
            // Set before the device is handed over, so a list change caused by that cannot choose
            // a second time.
            _inputChosen = true;
            _manager->setInputDevice(device);
            printJson({ { "audioInputDevice", device->id() } });
        }
    }
    if (!_outputChosen) {
        if (AudioDevice* device = resolve(_manager->outputDeviceModel(), _options.output)) {
            _outputChosen = true;
            _manager->setOutputDevice(device);
            printJson({ { "audioOutputDevice", device->id() } });
        }
    }
}

void ProbeAudio::onEncoder(AudioEncoder* encoder)
{
    _encoder = encoder;
    if (!encoder || !_file) {
        return;
    }
    // The file's packets take the microphone's place.
    disconnect(_manager->backend(), &BassAudioBackend::audioDataOut, encoder, &AudioEncoder::audioDataIn);
    connect(_file, &OpusFileSource::rawOpusDataOut, encoder, &AudioEncoder::rawOpusDataIn);
}

void ProbeAudio::startShare()
{
    // Created without a parent, since Qt refuses to move an object with a parent to another
    // thread.
    auto* worker = new SystemAudioCapturePulse();
    _share = worker;
    connect(
        worker, &AudioSource::audioDataOut, worker,
        [](AudioData block) { BassAudioBackend::processMediaAudioOfInstance(block); }, Qt::QueuedConnection);
    connect(worker, &SystemAudioCapturePulse::started, this, [] {
        printJson({ { "share", QStringLiteral("started") } });
    });
    connect(worker, &SystemAudioCapturePulse::hasError, this, [] {
        printJson({ { "share", QStringLiteral("error") } });
    });
    utils::runOnNewThread(worker, QStringLiteral("SystemAudioCaptureThread"), QThread::InheritPriority);
    // Queued, so the call waits for the new thread's event loop and runs there. The method is
    // looked up by name at run time: renaming it or changing its qint64 parameter still compiles,
    // but the call then fails.
    QMetaObject::invokeMethod(worker, "startCapture", Qt::QueuedConnection,
        Q_ARG(qint64, _options.shareAll ? qint64(0) : _options.sharePid));
}

void ProbeAudio::attachDecoders()
{
    if (!_users) {
        return;
    }
    for (User* user : _users->users()) {
        UserMedia* media = user->audioMedia();
        AudioDecoder* decoder = media ? media->audioDecoder() : nullptr;
        if (!decoder) {
            continue;
        }
        Listened& listened = _listened[user->id()];
        // The QPointer becomes null when its decoder is deleted, so a new decoder at the same
        // address is still seen as new.
        if (listened.decoder == decoder) {
            continue;
        }
        listened.decoder = decoder;
        listened.counts = Counts();
        // Ticks come from the mixer's thread, queued here in their order.
        const QString id = user->id();
        // The lambda holds the id and not the User, who may be gone when a queued tick is
        // delivered.
        connect(
            decoder, &AudioDecoder::jitterBufferTick, this, [this, id](bool lost, int) { onTick(id, lost); },
            Qt::QueuedConnection);
    }
}

// Counts one tick as played or lost, and a lost one also as concealed while its run is short
// enough. With a limit of 2, for example, three losses and then a good tick give lost 3, concealed
// 2, played 1, and lostRun back at 0.
void ProbeAudio::onTick(const QString& userId, bool lost)
{
    auto found = _listened.find(userId);
    if (found == _listened.end()) {
        return;
    }
    Counts& counts = found->second.counts;
    if (!lost) {
        ++counts.played;
        counts.lostRun = 0;
        return;
    }
    ++counts.lost;
    // The decoder conceals a run of losses up to its limit, then plays silence.
    if (counts.lostRun < AudioDecoder::maxConcealed) {
        ++counts.concealed;
    }
    ++counts.lostRun;
}

void ProbeAudio::printLine()
{
    attachDecoders();
    QJsonArray rows;
    if (_users) {
        for (const User* user : _users->users()) {
            QJsonObject row { { "id", user->id() }, { "talking", user->talking() } };
            const UserMedia* media = user->audioMedia();
            row.insert("depth", media ? media->jitterBufferDepth() : 0);
            auto found = _listened.find(user->id());
            Counts counts = found != _listened.end() ? found->second.counts : Counts();
            row.insert("played", counts.played);
            row.insert("concealed", counts.concealed);
            row.insert("lost", counts.lost);
            if (found != _listened.end()) {
                // lostRun is left alone: a run of losses can go on into the next second, and
                // clearing it here would count silent frames as concealed.
                found->second.counts.played = 0;
                found->second.counts.concealed = 0;
                found->second.counts.lost = 0;
            }
            rows.append(row);
        }
    }
    printJson({ { "model", "audio" }, { "input", stateKey(_manager->inputState()) },
        { "output", stateKey(_manager->outputState()) }, { "rows", rows } });
}
