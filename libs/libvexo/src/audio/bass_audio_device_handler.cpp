/*
 * Turns input and output device requests into calls on the back end and skips those that would
 * change nothing. A request is only stored and signalled; the call follows on a later turn of the
 * event loop, and its outcome is what later requests are compared with. The stored requests have
 * no lock, so the slots must all run on this object's thread.
 */
#include "audio/bass_audio_device_handler.h"

#include <utility>

#include "audio/bass_audio_backend.h"

BassAudioDeviceHandler::BassAudioDeviceHandler(BassAudioBackend* backend, QObject* parent)
    : QObject(parent)
    , _backend(backend)
{
    // Queued although sender and receiver are one object, so that requests already waiting run
    // before the apply. With A, B and C waiting, the first apply opens C and, if that succeeds,
    // the other two return early.
    connect(this, &BassAudioDeviceHandler::requestInputDeviceChange, this,
        &BassAudioDeviceHandler::setInputDeviceInternal, Qt::QueuedConnection);
    connect(this, &BassAudioDeviceHandler::requestOutputDeviceChange, this,
        &BassAudioDeviceHandler::setOutputDeviceInternal, Qt::QueuedConnection);
}

void BassAudioDeviceHandler::setInputDevice(QString id, QString name, bool inputOpen)
{
    _wantedInput = DeviceRequest { std::move(id), std::move(name), inputOpen };
    emit requestInputDeviceChange();
}

void BassAudioDeviceHandler::setOutputDevice(QString id, QString name, bool outputOpen)
{
    _wantedOutput = DeviceRequest { std::move(id), std::move(name), outputOpen };
    emit requestOutputDeviceChange();
}

void BassAudioDeviceHandler::forgetInputDevice()
{
    _appliedInput = DeviceRequest { QString(), QString(), false, true };
}

void BassAudioDeviceHandler::forgetOutputDevice()
{
    _appliedOutput = DeviceRequest { QString(), QString(), false, true };
}

void BassAudioDeviceHandler::setInputDeviceInternal()
{
    if (!_backend || _wantedInput == _appliedInput) {
        return;
    }
    const DeviceRequest wanted = _wantedInput;
    // A failure clears the applied request, so that the same request is tried again.
    _appliedInput
        = _backend->setInputDeviceInternal(wanted.id, wanted.name, wanted.open) ? wanted : DeviceRequest {};
}

void BassAudioDeviceHandler::setOutputDeviceInternal()
{
    if (!_backend || _wantedOutput == _appliedOutput) {
        return;
    }
    const DeviceRequest wanted = _wantedOutput;
    _appliedOutput
        = _backend->setOutputDeviceInternal(wanted.id, wanted.name, wanted.open) ? wanted : DeviceRequest {};
}
