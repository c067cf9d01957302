/*
 * Stands between the UI thread and a TranscriptionService that runs on a thread of its own. A
 * setter for a room setting does not touch the mirrored value: it emits a request signal, the
 * service makes the call, and the confirmed value returns through a service signal to a slot that
 * updates the mirror. Language sets return the same way but land in the source models behind the
 * proxies. The translation language is the exception: it is chosen here without a call, and falls
 * back to the transcription-only code when its row leaves the translation model.
 */
#include "directory/transcription_manager.h"

#include "base/utils_base.h"
#include "core/flog.h"
#include "directory/value_change.h"

const QString& TranscriptionManager::transcriptionOnly()
{
    // Built on first use and kept until the program ends, so the returned reference stays valid
    // for callers that hold it.
    static const QString code = QStringLiteral("-");
    return code;
}

// `registry` must not be null, as it is dereferenced at once. The service gets no parent because
// Qt refuses to move an object with a parent to another thread.
TranscriptionManager::TranscriptionManager(
    ShutdownRegistry* registry, QObject* parent, TranscriptionIntervals intervals, TranscriptionCalls calls)
    : QObject(parent)
    , _monitor(*registry, this)
    , _service(new TranscriptionService(nullptr, intervals, std::move(calls)))
    , _translationLanguage(transcriptionOnly())
{
    TranscriptionService* service = _service;
    // Kept as built: the handler runs on the service's thread and clears the pointer there.
    connect(&_monitor, &ShutdownMonitor::shutdownRequested, service, [this, service] {
        service->deleteLater();
        _service = nullptr;
    });

    // Requests to the service. Automatic connections pick their type at each emit: once the
    // service lives on its own thread, its slots run there from the event queue in the order of
    // the emits, and the UI does not wait for a network call.
    connect(this, &TranscriptionManager::channelChanged, service, &TranscriptionService::setChannel);
    connect(this, &TranscriptionManager::tokenChanged, service, &TranscriptionService::setToken);
    connect(this, &TranscriptionManager::roomIdChanged, service, &TranscriptionService::setRoomId);
    connect(this, &TranscriptionManager::selfUserIdChanged, service, &TranscriptionService::setSelfUserId);
    connect(this, &TranscriptionManager::requestActiveChange, service, &TranscriptionService::setActive);
    connect(this, &TranscriptionManager::requestServiceAvailableChange, service,
        &TranscriptionService::setAvailable);
    connect(this, &TranscriptionManager::requestUserSpokenLanguageOverrideAllowedChange, service,
        &TranscriptionService::setUserSpokenLanguageOverrideAllowed);
    connect(this, &TranscriptionManager::requestRoomSpokenLanguageChange, service,
        &TranscriptionService::setRoomSpokenLanguage);
    connect(this, &TranscriptionManager::requestUserSpokenLanguageChange, service,
        &TranscriptionService::setUserSpokenLanguage);
    connect(this, &TranscriptionManager::requestTranslationLanguagesChanged, service,
        &TranscriptionService::setTranslationLanguages);
    connect(this, &TranscriptionManager::requestAddTranslationLanguage, service,
        &TranscriptionService::addTranslationLanguage);
    connect(this, &TranscriptionManager::requestRemoveTranslationLanguage, service,
        &TranscriptionService::removeTranslationLanguage);
    connect(this, &TranscriptionManager::enabledChanged, service, &TranscriptionService::setEnabled);
    connect(this, &TranscriptionManager::requestRefresh, service, &TranscriptionService::requestRefresh);
    connect(this, &TranscriptionManager::liveServiceConnectedChanged, service,
        &TranscriptionService::setLiveServiceConnected);

    // Confirmed values travel the other way, also queued, so the mirrors are written on the
    // manager's thread and the getters need no lock.
    connect(service, &TranscriptionService::availableChanged, this,
        &TranscriptionManager::onServiceAvailableChanged);
    connect(service, &TranscriptionService::activeChanged, this, &TranscriptionManager::onActiveChanged);
    connect(service, &TranscriptionService::userSpokenLanguageOverrideAllowedChanged, this,
        &TranscriptionManager::onUserSpokenLanguageOverrideAllowedChanged);
    connect(service, &TranscriptionService::roomSpokenLanguageChanged, this,
        &TranscriptionManager::onRoomSpokenLanguageChanged);
    connect(service, &TranscriptionService::userSpokenLanguageChanged, this,
        &TranscriptionManager::onUserSpokenLanguageChanged);
    // Language sets skip the mirrors and go straight to the models, which live on this thread,
    // where views read them.
    connect(service, &TranscriptionService::translationLanguagesChanged, &_translationLanguageModel,
        &LanguageModel::updateLanguages);
    connect(service, &TranscriptionService::allTranslationLanguagesChanged, &_allTranslationLanguageModel,
        &LanguageModel::updateLanguages);
    connect(service, &TranscriptionService::transcriptionLanguagesChanged, &_languageModel,
        &LanguageModel::updateLanguages);

    // The choice must be checked before the rows go: afterwards the removed languages can no
    // longer be read from the model.
    connect(&_translationLanguageModel, &QAbstractItemModel::rowsAboutToBeRemoved, this,
        &TranscriptionManager::onTranslationsAboutToBeRemoved);
    connect(&_translationLanguageModel, &QAbstractItemModel::rowsInserted, this,
        &TranscriptionManager::onTranslationsChanged);
    connect(&_translationLanguageModel, &QAbstractItemModel::rowsRemoved, this,
        &TranscriptionManager::onTranslationsChanged);

    // A sorted and an unsorted proxy can share one source, so a single update of the source model
    // serves both.
    _languageProxyModel.setSourceModel(&_languageModel);
    _languageProxyModelSorted.setSourceModel(&_languageModel);
    _translationLanguageProxyModel.setSourceModel(&_translationLanguageModel);
    _allTranslationLanguageProxyModel.setSourceModel(&_allTranslationLanguageModel);
    _allTranslationLanguageProxyModelSorted.setSourceModel(&_allTranslationLanguageModel);
    // Both sorted proxies also get the translation model, which is why onTranslationsChanged sorts
    // these two again.
    _languageProxyModelSorted.setAvailableLanguagesModel(&_translationLanguageModel);
    _allTranslationLanguageProxyModelSorted.setAvailableLanguagesModel(&_translationLanguageModel);

    _monitor.add(service);
    // Started last, with the wiring complete, because from here on the service may already be
    // running on its own thread.
    utils::runOnNewThread(service, QStringLiteral("TranscriptionServiceThread"), QThread::InheritPriority);
    FLOG_DEBUG << "created transcription manager" << flog::objField(this);
}

// Does not delete the service; the shutdown handler does that with deleteLater, so the deletion
// happens on the service's thread.
TranscriptionManager::~TranscriptionManager() = default;

void TranscriptionManager::setServiceAvailable(bool value)
{
    // Sent without a comparison with the mirror; the service's setAvailable drops a value it
    // already holds.
    emit requestServiceAvailableChange(value);
}

void TranscriptionManager::setActive(bool value)
{
    // Compares with the last confirmed value. The mirror stays unchanged when a call fails, so the
    // same request can be made again. The next three setters follow the same pattern.
    if (value != _active) {
        emit requestActiveChange(value);
    }
}

void TranscriptionManager::setUserSpokenLanguageOverrideAllowed(bool value)
{
    if (value != _userSpokenLanguageOverrideAllowed) {
        emit requestUserSpokenLanguageOverrideAllowedChange(value);
    }
}

void TranscriptionManager::setRoomSpokenLanguage(const QString& value)
{
    if (value != _roomSpokenLanguage) {
        emit requestRoomSpokenLanguageChange(value);
    }
}

void TranscriptionManager::setUserSpokenLanguage(const QString& value)
{
    if (value != _userSpokenLanguage) {
        emit requestUserSpokenLanguageChange(value);
    }
}

void TranscriptionManager::setTranslationLanguage(const QString& value)
{
    // The transcription-only code is let through separately because it is a marker, not a language
    // of the model. With de and fr in the model, "de" and "-" are accepted, while "es" is logged
    // and the old choice stays.
    if (value != transcriptionOnly() && !_translationLanguageModel.contains(value)) {
        FLOG_ERROR << "cannot set translation language because it does not exist in model and it is not the "
                      "transcription-only code"
                   << flog::field("language", value);
        return;
    }
    // Assigned before the signal, so a handler that reads the property back sees the new choice.
    _translationLanguage = value;
    emit translationLanguageChanged();
}

// This setter and the next four keep no copy here; the service holds the value and ignores one
// equal to its own.
void TranscriptionManager::setChannel(GrpcSharedChannel channel)
{
    emit channelChanged(channel);
}
void TranscriptionManager::setToken(QByteArray token)
{
    emit tokenChanged(token);
}
void TranscriptionManager::setSelfUserId(QString selfUserId)
{
    emit selfUserIdChanged(selfUserId);
}
void TranscriptionManager::setRoomId(QString roomId)
{
    emit roomIdChanged(roomId);
}
void TranscriptionManager::setEnabled(bool enabled)
{
    emit enabledChanged(enabled);
}
// Replaces the whole set, while the add and remove requests name one language. The service works
// out the resulting set, since it holds the current one.
void TranscriptionManager::setTranslationLanguages(QSet<QString> languages)
{
    emit requestTranslationLanguagesChanged(languages);
}
void TranscriptionManager::addTranslationLanguage(QString language)
{
    emit requestAddTranslationLanguage(language);
}
void TranscriptionManager::removeTranslationLanguage(QString language)
{
    emit requestRemoveTranslationLanguage(language);
}

using directoryHelpers::assignAndNotify;

// Runs on the manager's thread with a value the service has already stored; the four slots after
// it do the same for their own mirrors.
void TranscriptionManager::onServiceAvailableChanged(bool available)
{
    assignAndNotify(this, _serviceAvailable, available, &TranscriptionManager::serviceAvailableChanged);
}

void TranscriptionManager::onActiveChanged(bool active)
{
    assignAndNotify(this, _active, active, &TranscriptionManager::activeChanged);
}

void TranscriptionManager::onUserSpokenLanguageOverrideAllowedChanged(bool allowed)
{
    assignAndNotify(this, _userSpokenLanguageOverrideAllowed, allowed,
        &TranscriptionManager::userSpokenLanguageOverrideAllowedChanged);
}

void TranscriptionManager::onRoomSpokenLanguageChanged(QString language)
{
    assignAndNotify(this, _roomSpokenLanguage, language, &TranscriptionManager::roomSpokenLanguageChanged);
}

void TranscriptionManager::onUserSpokenLanguageChanged(QString language)
{
    assignAndNotify(this, _userSpokenLanguage, language, &TranscriptionManager::userSpokenLanguageChanged);
}

// Resets the choice if its row is among those about to go. `first` and `last` are both inclusive:
// with rows de, es, fr, the choice es and a removal of rows 1 to 2, row 1 matches and the choice
// becomes "-".
void TranscriptionManager::onTranslationsAboutToBeRemoved(const QModelIndex& /*parent*/, int first, int last)
{
    if (_translationLanguage == transcriptionOnly()) {
        return;
    }
    for (int row = first; row <= last; ++row) {
        // Relies on the model's display role, the default of data(), giving the same code that
        // setTranslationLanguage stores.
        if (_translationLanguageModel.index(row, 0).data().toString() == _translationLanguage) {
            setTranslationLanguage(transcriptionOnly());
            return;
        }
    }
}

// The model and proxy pointers never change, so these signals serve to make QML bindings read them
// again after rows came or went. An update that both removes and inserts rows runs this more than
// once.
void TranscriptionManager::onTranslationsChanged()
{
    emit translationLanguageModelChanged();
    emit translationLanguageProxyModelChanged();
    emit allTranslationLanguageProxyModelSortedChanged();
    emit languageProxyModelSortedChanged();
    _allTranslationLanguageProxyModelSorted.sort(0, Qt::AscendingOrder);
    _languageProxyModelSorted.sort(0, Qt::AscendingOrder);
}
