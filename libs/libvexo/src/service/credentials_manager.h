#pragma once

// The credentials of the last log-in in the system's credential store: the refresh token with its
// company, the last user name, and an older user-name-and-password entry that is only read (and
// removed). Drives the automatic log-in: last user name, then refresh token, then the old entry.

#include <functional>

#include <QByteArray>
#include <QObject>
#include <QSet>
#include <QString>

#include "service/platform_api.h"

namespace QKeychain {
class Job;
}

class CredentialsPersistor : public QObject {
    Q_OBJECT
public:
    explicit CredentialsPersistor(QObject* parent)
        : QObject(parent)
    {
    }

    virtual void storeData(QString key, QString data) = 0;
    virtual void requestData(QString key) = 0;
    virtual void deleteData(QString key) = 0;
    virtual void abortJob() = 0;

signals:
    void requestedData(QString key, QString data);
    void storeSuccessful();
};

// The store through QtKeychain (the Secret Service on Linux; never its plaintext fallback).
class CredentialsPersistorQtKeychain : public CredentialsPersistor {
    Q_OBJECT
public:
    explicit CredentialsPersistorQtKeychain(QObject* parent);
    ~CredentialsPersistorQtKeychain() override;

    void storeData(QString key, QString data) override;
    void requestData(QString key) override;
    void deleteData(QString key) override;
    void abortJob() override;

private:
    void track(QKeychain::Job* job);

    QKeychain::Job* _currentJob = nullptr;
    QSet<QString> _deletedKeys;
};

class CredentialsManager : public QObject {
    Q_OBJECT
public:
    using PersistorFactory = std::function<CredentialsPersistor*(QObject* parent)>;

    CredentialsManager(const PlatformApi& api, const PersistorFactory& factory, QObject* parent);

    bool credentialsSaved() const { return _credentialsSaved; }
    // The key prefix of a platform API: "korvanta", "vexocustom" (dev) or "vexostaging".
    static QString keyPrefix(const PlatformApi& api);

signals:
    void refreshTokenCredentialsReady(QByteArray refreshToken, QString companyId);
    void usernameCredentialsReady(QString username, QString password);
    void credentialsEmpty();
    void credentialsSavedChanged(bool saved);
    void lastUsernameCredentialsReady(QString username);

public slots:
    void setCredentialsSaved(bool saved);
    void storeCredentials(QByteArray refreshToken, QString companyId);
    void storeLastUsername(QString username);
    void requestCredentials();
    void clearCredentials(bool clearLastUsername = false);

private slots:
    void handleCredentialsResult(QString key, QString data);

private:
    // A write or delete ends a pending automatic log-in: it cannot deliver its answer any more.
    void endPendingAutoLogin();

    QString _loginKey;
    QString _loginV2Key;
    QString _lastUsernameKey;
    CredentialsPersistor* _persistor = nullptr;
    bool _credentialsSaved = false;
    bool _autoLoginPending = false;
};
