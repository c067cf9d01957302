/*
 * Declares the object QML binds to for transcription. Reading a property returns a local mirror or
 * a pointer to a member model, without a call to the platform. Writing a room setting only emits a
 * request signal, so the property keeps its old value until the service confirms the new one and
 * the notify signal follows. The signals therefore fall into two groups: requests and inputs bound
 * for the service, and notifications for QML.
 */
#pragma once

// The room's transcription and translation on the UI thread: mirrors of the settings the platform
// confirmed, the language models QML lists, and the local choice of the translation language read.

#include <QByteArray>
#include <QSet>
#include <QString>

#include "directory/language_model.h"
#include "directory/transcription_service.h"
#include "service/grpc_shared_channel.h"
#include "shutdown/shutdown_handler.h"

// Use it from the thread it lives on: the mirrors and models have no lock, and results from the
// service are queued to that thread.
class TranscriptionManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(
        bool serviceAvailable READ serviceAvailable WRITE setServiceAvailable NOTIFY serviceAvailableChanged)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(bool userSpokenLanguageOverrideAllowed READ userSpokenLanguageOverrideAllowed WRITE
            setUserSpokenLanguageOverrideAllowed NOTIFY userSpokenLanguageOverrideAllowedChanged)
    Q_PROPERTY(QString roomSpokenLanguage READ roomSpokenLanguage WRITE setRoomSpokenLanguage NOTIFY
            roomSpokenLanguageChanged)
    Q_PROPERTY(QString userSpokenLanguage READ userSpokenLanguage WRITE setUserSpokenLanguage NOTIFY
            userSpokenLanguageChanged)
    Q_PROPERTY(LanguageModel* languageModel READ languageModel CONSTANT)
    Q_PROPERTY(LanguageProxyModel* languageProxyModel READ languageProxyModel CONSTANT)
    Q_PROPERTY(LanguageProxyModel* languageProxyModelSorted READ languageProxyModelSorted NOTIFY
            languageProxyModelSortedChanged)
    Q_PROPERTY(LanguageModel* translationLanguageModel READ translationLanguageModel NOTIFY
            translationLanguageModelChanged)
    Q_PROPERTY(LanguageProxyModel* translationLanguageProxyModel READ translationLanguageProxyModel NOTIFY
            translationLanguageProxyModelChanged)
    Q_PROPERTY(LanguageModel* allTranslationLanguageModel READ allTranslationLanguageModel CONSTANT)
    Q_PROPERTY(
        LanguageProxyModel* allTranslationLanguageProxyModel READ allTranslationLanguageProxyModel CONSTANT)
    Q_PROPERTY(LanguageProxyModel* allTranslationLanguageProxyModelSorted READ
            allTranslationLanguageProxyModelSorted NOTIFY allTranslationLanguageProxyModelSortedChanged)
    Q_PROPERTY(QString translationLanguage READ translationLanguage WRITE setTranslationLanguage NOTIFY
            translationLanguageChanged)
    Q_PROPERTY(QString transcriptionOnlyCode READ transcriptionOnlyCode CONSTANT)

public:
    // The value of translationLanguage that stands for no translation. It is also the initial
    // choice, and the one taken when the chosen language disappears.
    static const QString& transcriptionOnly();

    // Leaving out `calls` runs the default constructor of TranscriptionCalls, which binds the real
    // RPCs; passing other functions replaces them.
    TranscriptionManager(ShutdownRegistry* registry, QObject* parent,
        TranscriptionIntervals intervals = TranscriptionIntervals(), TranscriptionCalls calls = {});
    ~TranscriptionManager() override;

    bool serviceAvailable() const { return _serviceAvailable; }
    bool active() const { return _active; }
    bool userSpokenLanguageOverrideAllowed() const { return _userSpokenLanguageOverrideAllowed; }
    QString roomSpokenLanguage() const { return _roomSpokenLanguage; }
    QString userSpokenLanguage() const { return _userSpokenLanguage; }
    // The model and proxy getters return pointers to members, so the manager keeps ownership and
    // the pointers are valid only as long as it lives.
    LanguageModel* languageModel() { return &_languageModel; }
    LanguageProxyModel* languageProxyModel() { return &_languageProxyModel; }
    LanguageProxyModel* languageProxyModelSorted() { return &_languageProxyModelSorted; }
    LanguageModel* translationLanguageModel() { return &_translationLanguageModel; }
    LanguageProxyModel* translationLanguageProxyModel() { return &_translationLanguageProxyModel; }
    LanguageModel* allTranslationLanguageModel() { return &_allTranslationLanguageModel; }
    LanguageProxyModel* allTranslationLanguageProxyModel() { return &_allTranslationLanguageProxyModel; }
    LanguageProxyModel* allTranslationLanguageProxyModelSorted()
    {
        return &_allTranslationLanguageProxyModelSorted;
    }
    QString translationLanguage() const { return _translationLanguage; }
    QString transcriptionOnlyCode() const { return transcriptionOnly(); }

    // Like the four setters after it, this returns before anything has changed; success shows up
    // later as the notify signal, and a failed call brings no signal.
    void setServiceAvailable(bool value);
    void setActive(bool value);
    void setUserSpokenLanguageOverrideAllowed(bool value);
    void setRoomSpokenLanguage(const QString& value);
    void setUserSpokenLanguage(const QString& value);
    // Takes effect at once and stays local. A code that is neither in the translation model nor
    // the transcription-only code is refused.
    void setTranslationLanguage(const QString& value);

signals:
    // Passed on to the service's own requestRefresh, which starts its timer with 0 ms and so
    // fetches ahead of the regular interval.
    void requestRefresh();
    // Inputs for the service. Arguments go by value because a queued connection keeps its own copy
    // until the slot runs on the other thread.
    void channelChanged(GrpcSharedChannel channel);
    void tokenChanged(QByteArray token);
    void roomIdChanged(QString roomId);
    void selfUserIdChanged(QString selfUserId);
    void serviceAvailableChanged();
    void activeChanged();
    void languageProxyModelSortedChanged();
    void userSpokenLanguageOverrideAllowedChanged();
    void roomSpokenLanguageChanged();
    void userSpokenLanguageChanged();
    // Sent when rows of the translation model are inserted or removed, not when the pointer
    // changes; the related proxy signals go out with it.
    void translationLanguageModelChanged();
    void translationLanguageProxyModelChanged();
    void allTranslationLanguageProxyModelSortedChanged();
    // The argument is the value given to setEnabled.
    void enabledChanged(bool connected);
    // Asks for a change, whereas activeChanged reports one that was confirmed; the other request
    // signals differ from their counterparts in the same way.
    void requestActiveChange(bool active);
    void requestServiceAvailableChange(bool serviceAvailable);
    void requestUserSpokenLanguageOverrideAllowedChange(bool userSpokenLanguageOverrideAllowed);
    void requestRoomSpokenLanguageChange(QString roomSpokenLanguage);
    void requestUserSpokenLanguageChange(QString userSpokenLanguage);
    void translationLanguageChanged();
    void requestTranslationLanguagesChanged(QSet<QString> languages);
    void requestAddTranslationLanguage(QString language);
    void requestRemoveTranslationLanguage(QString language);
    // Sets which of its two refresh intervals the service uses; a change to true also makes it
    // fetch at once.
    void liveServiceConnectedChanged(bool connected);

public slots:
    void setChannel(GrpcSharedChannel channel);
    void setToken(QByteArray token);
    void setSelfUserId(QString selfUserId);
    void setRoomId(QString roomId);
    void setEnabled(bool enabled);
    void setTranslationLanguages(QSet<QString> languages);
    void addTranslationLanguage(QString language);
    void removeTranslationLanguage(QString language);

private slots:
    void onServiceAvailableChanged(bool available);
    void onActiveChanged(bool active);
    void onUserSpokenLanguageOverrideAllowedChanged(bool userSpokenLanguageOverrideAllowed);
    void onRoomSpokenLanguageChanged(QString roomSpokenLanguage);
    void onUserSpokenLanguageChanged(QString userSpokenLanguage);
    // Must run while the rows still exist, hence its connection to rowsAboutToBeRemoved.
    void onTranslationsAboutToBeRemoved(const QModelIndex& parent, int first, int last);

private:
    void onTranslationsChanged();

    ShutdownMonitor _monitor;
    // Lives on another thread, and the shutdown handler sets this to null there. Reach the service
    // through signals, not through this pointer.
    TranscriptionService* _service = nullptr;
    // Mirrors of confirmed settings. Their slots alone write them, so a setter can compare against
    // what the platform last reported.
    QString _roomSpokenLanguage;
    QString _userSpokenLanguage;
    bool _serviceAvailable = false;
    bool _active = false;
    bool _userSpokenLanguageOverrideAllowed = false;
    // Holds either the transcription-only code or a language that was in the translation model
    // when it was chosen.
    QString _translationLanguage;
    // As members, the models are destroyed before the QObject base. A child destroyed first takes
    // itself off its parent's list, so passing `this` causes no second delete.
    LanguageModel _languageModel { this };
    LanguageProxyModel _languageProxyModel { this };
    LanguageProxyModel _languageProxyModelSorted { this };
    LanguageModel _translationLanguageModel { this };
    LanguageProxyModel _translationLanguageProxyModel { this };
    LanguageModel _allTranslationLanguageModel { this };
    LanguageProxyModel _allTranslationLanguageProxyModel { this };
    LanguageProxyModel _allTranslationLanguageProxyModelSorted { this };
};
