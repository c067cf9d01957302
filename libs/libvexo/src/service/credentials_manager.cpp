/*
 * Keeps log-in data in the system keychain and plays it back for an automatic log-in.
 * CredentialsManager turns values into Base64 text and has its persistor store, read or delete
 * them under keys that depend on the platform. A read comes back through requestedData, and
 * handleCredentialsResult asks for the next key until it can announce credentials or their
 * absence. The persistor listens to one job at a time, so a new request silences the one before
 * it; the manager's store and clear calls therefore end a pending log-in first.
 */
#include "service/credentials_manager.h"

#include <qt6keychain/keychain.h>

#include "core/buildinfo.h"
#include "core/flog.h"

namespace {

// Base64 text contains no colon, so the separator cannot occur inside either half: "ab" and "c"
// become "YWI=:Yw==".
QString encodePair(const QByteArray& first, const QByteArray& second)
{
    return QString::fromLatin1(first.toBase64() + ':' + second.toBase64());
}

// Splits at the first ":" and decodes both sides; no ":" gives two empty parts.
std::pair<QByteArray, QByteArray> decodePair(const QString& data)
{
    const QByteArray bytes = data.toLatin1();
    const qsizetype colon = bytes.indexOf(':');
    if (colon < 0) {
        return {};
    }
    return { QByteArray::fromBase64(bytes.left(colon)), QByteArray::fromBase64(bytes.mid(colon + 1)) };
}

} // namespace

// --- The QtKeychain store ---

CredentialsPersistorQtKeychain::CredentialsPersistorQtKeychain(QObject* parent)
    : CredentialsPersistor(parent)
{
}

CredentialsPersistorQtKeychain::~CredentialsPersistorQtKeychain()
{
    // A job still waiting for the Secret Service is called back later: deleting it now would leave
    // that callback a dangling job. It finishes on its own and then deletes itself.
    for (QKeychain::Job* job : findChildren<QKeychain::Job*>(QString(), Qt::FindDirectChildrenOnly)) {
        // The connections go first, then the parent: QObject's destructor deletes whatever is
        // still a child.
        disconnect(job, nullptr, this, nullptr);
        job->setAutoDelete(true);
        job->setParent(nullptr);
    }
}

// Stops listening but does not cancel: the old job runs on and its outcome is no longer reported.
// Store, request and delete call this first, so a late answer to an earlier request cannot reach
// the manager.
void CredentialsPersistorQtKeychain::abortJob()
{
    if (_currentJob) {
        disconnect(_currentJob, nullptr, this, nullptr);
        _currentJob = nullptr;
    }
}

// Makes the job the one that abortJob acts on. A finished job deletes itself, so the destroyed
// handler clears the pointer; it only compares the address and does not touch the dying job.
void CredentialsPersistorQtKeychain::track(QKeychain::Job* job)
{
    job->setInsecureFallback(false);
    _currentJob = job;
    connect(job, &QObject::destroyed, this, [this, job] {
        if (_currentJob == job) {
            _currentJob = nullptr;
        }
    });
}

void CredentialsPersistorQtKeychain::storeData(QString key, QString data)
{
    abortJob();
    // A new value ends the key's deleted state; otherwise requestData would go on answering with
    // empty text.
    _deletedKeys.remove(key);
    auto* job = new QKeychain::WritePasswordJob(buildinfo::productName(), this);
    job->setKey(key);
    job->setTextData(data);
    track(job);
    connect(job, &QKeychain::Job::finished, this, [this](QKeychain::Job* finished) {
        if (finished->error() != QKeychain::NoError) {
            FLOG_WARNING << flog::objField(this) << "failed to save data" << flog::field("error", finished->errorString());
            return;
        }
        emit storeSuccessful();
    });
    job->start();
}

void CredentialsPersistorQtKeychain::requestData(QString key)
{
    abortJob();
    // A key deleted earlier is answered at once, inside this call, so a delete that is still
    // running or has failed cannot bring the old value back.
    if (_deletedKeys.contains(key)) {
        emit requestedData(key, QString());
        return;
    }
    auto* job = new QKeychain::ReadPasswordJob(buildinfo::productName(), this);
    job->setKey(key);
    track(job);
    connect(job, &QKeychain::Job::finished, this, [this, key](QKeychain::Job* finished) {
        if (finished->error() == QKeychain::NoError) {
            emit requestedData(key, static_cast<QKeychain::ReadPasswordJob*>(finished)->textData());
            return;
        }
        // A missing entry is a normal state and is not logged. An empty answer goes out in both
        // cases, because the manager needs one to move on to its next key.
        if (finished->error() != QKeychain::EntryNotFound) {
            FLOG_WARNING << flog::objField(this) << "failed to load data" << flog::field("error", finished->errorString());
        }
        emit requestedData(key, QString());
    });
    job->start();
}

// The key counts as deleted from here on, whatever becomes of the job, whose outcome is not
// signalled.
void CredentialsPersistorQtKeychain::deleteData(QString key)
{
    abortJob();
    _deletedKeys.insert(key);
    auto* job = new QKeychain::DeletePasswordJob(buildinfo::productName(), this);
    job->setKey(key);
    track(job);
    job->start();
}

// --- The manager ---

QString CredentialsManager::keyPrefix(const PlatformApi& api)
{
    if (api.isProduction()) {
        return QStringLiteral("korvanta");
    }
    return api.isDev() ? QStringLiteral("vexocustom") : QStringLiteral("vexostaging");
}

CredentialsManager::CredentialsManager(const PlatformApi& api, const PersistorFactory& factory, QObject* parent)
    : QObject(parent)
    , _loginKey(keyPrefix(api) + QStringLiteral("-login"))
    , _loginV2Key(keyPrefix(api) + QStringLiteral("-login-v2"))
    , _lastUsernameKey(keyPrefix(api) + QStringLiteral("-last-username"))
{
    if (factory) {
        _persistor = factory(this);
    }
    // Without a persistor the manager stays usable: a request ends in credentialsEmpty, and
    // nothing is stored or cleared.
    if (!_persistor) {
        return;
    }
    connect(_persistor, &CredentialsPersistor::requestedData, this, &CredentialsManager::handleCredentialsResult);
    // The signal carries no key, so this follows a successful write of either entry.
    connect(_persistor, &CredentialsPersistor::storeSuccessful, this, [this] {
        if (!_credentialsSaved) {
            _credentialsSaved = true;
            emit credentialsSavedChanged(true);
        }
        _persistor->deleteData(_loginKey);
    });
}

void CredentialsManager::setCredentialsSaved(bool saved)
{
    if (saved == _credentialsSaved) {
        return;
    }
    _credentialsSaved = saved;
    emit credentialsSavedChanged(saved);
}

// The flag falls before the signal, so a slot that calls back into the manager cannot trigger a
// second credentialsEmpty for the same log-in.
void CredentialsManager::endPendingAutoLogin()
{
    if (_autoLoginPending) {
        _autoLoginPending = false;
        emit credentialsEmpty();
    }
}

void CredentialsManager::requestCredentials()
{
    if (!_credentialsSaved || !_persistor) {
        emit credentialsEmpty();
        return;
    }
    // Set before the request, because the persistor may answer inside the call.
    _autoLoginPending = true;
    _persistor->requestData(_lastUsernameKey);
}

// Runs once per answer and picks the next step by key. Empty data does not break the chain: it
// yields an empty user name or an empty pair, and the next key is tried.
void CredentialsManager::handleCredentialsResult(QString key, QString data)
{
    if (!_persistor) {
        FLOG_ERROR << flog::objField(this) << "handleCredentialsResult was called but we have no CredentialsPersistor";
        return;
    }
    if (key == _lastUsernameKey) {
        emit lastUsernameCredentialsReady(QString::fromUtf8(QByteArray::fromBase64(data.toLatin1())));
        _persistor->requestData(_loginV2Key);
    } else if (key == _loginV2Key) {
        const auto [token, company] = decodePair(data);
        if (!token.isEmpty() && !company.isEmpty()) {
            // Cleared before the signal: a slot that stores new credentials right away would
            // otherwise end this log-in with credentialsEmpty.
            _autoLoginPending = false;
            emit refreshTokenCredentialsReady(token, QString::fromUtf8(company));
            return;
        }
        _persistor->requestData(_loginKey);
    } else if (key == _loginKey) {
        const auto [user, password] = decodePair(data);
        _autoLoginPending = false;
        if (!user.isEmpty() && !password.isEmpty()) {
            emit usernameCredentialsReady(QString::fromUtf8(user), QString::fromUtf8(password));
        } else {
            emit credentialsEmpty();
        }
    }
}

void CredentialsManager::storeCredentials(QByteArray refreshToken, QString companyId)
{
    // A pair with an empty half would be read back as no credentials, so it is refused. The log
    // gets the token's size, not the token.
    if (refreshToken.isEmpty() || companyId.isEmpty()) {
        FLOG_ERROR << flog::objField(this) << "storeCredentials called with empty credentials"
                   << flog::field("tokenSize", int(refreshToken.size())) << flog::field("companyId", companyId);
        return;
    }
    if (_persistor) {
        endPendingAutoLogin();
        _persistor->storeData(_loginV2Key, encodePair(refreshToken, companyId.toUtf8()));
    }
}

void CredentialsManager::storeLastUsername(QString username)
{
    if (username.isEmpty()) {
        FLOG_DEBUG << flog::objField(this) << "storeLastUsername called with empty username";
        return;
    }
    if (_persistor) {
        endPendingAutoLogin();
        _persistor->storeData(_lastUsernameKey, QString::fromLatin1(username.toUtf8().toBase64()));
    }
}

// The last user name and the saved flag survive unless clearLastUsername is set. The deletes may
// follow each other directly, since a later one only stops listening to the earlier job.
void CredentialsManager::clearCredentials(bool clearLastUsername)
{
    if (!_persistor) {
        return;
    }
    endPendingAutoLogin();
    _persistor->deleteData(_loginV2Key);
    // The old user-name-and-password entry goes too: after a log-out nothing may log in again.
    _persistor->deleteData(_loginKey);
    if (clearLastUsername) {
        _persistor->deleteData(_lastUsernameKey);
        emit lastUsernameCredentialsReady(QString());
        setCredentialsSaved(false);
    }
    FLOG_DEBUG << flog::objField(this) << "credentials cleared";
}
