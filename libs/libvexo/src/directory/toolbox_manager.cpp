/*
 * Joins the toolbox models on the UI thread to a ToolboxService that works on its own thread.
 * Inputs go out as signals: the setters keep no copy and just emit, and the connections made in
 * the constructor carry the value across. Results come back the same way, through the private
 * slots into the two models. Once shutdown is requested the service is handed over for deletion
 * and its pointer cleared, so code here has to test _service before using it.
 */
#include "directory/toolbox_manager.h"

#include <QDesktopServices>
#include <QUrl>

#include "base/utils_base.h"
#include "core/flog.h"

ToolboxManager::ToolboxManager(
    ShutdownRegistry* registry, QObject* parent, ToolboxService::Intervals intervals)
    : QObject(parent)
    , _monitor(*registry, this)
    , _cardModel(this)
    , _controlModel(this)
    , _service(new ToolboxService(nullptr, intervals))
{
    // The service has no parent because Qt cannot move a child object to another thread. These
    // connections choose direct or queued delivery when the signal is emitted, so they can be made
    // before the thread starts and still cross over as queued calls.
    ToolboxService* service = _service;
    connect(this, &ToolboxManager::channelChanged, service, &ToolboxService::setChannel);
    connect(this, &ToolboxManager::tokenChanged, service, &ToolboxService::setToken);
    connect(this, &ToolboxManager::roomIdChanged, service, &ToolboxService::setRoomId);
    connect(this, &ToolboxManager::localeChanged, service, &ToolboxService::setLocale);
    connect(this, &ToolboxManager::enabledChanged, service, &ToolboxService::setEnabled);
    connect(this, &ToolboxManager::requestRefresh, service, &ToolboxService::requestRefresh);
    connect(this, &ToolboxManager::liveServiceConnectedChanged, service,
        &ToolboxService::setLiveServiceConnected);
    connect(this, &ToolboxManager::processInternalAction, service, &ToolboxService::processInternalAction);
    connect(service, &ToolboxService::cardsUpdated, this, &ToolboxManager::onCardsUpdated);
    connect(service, &ToolboxService::cardsRemoved, this, &ToolboxManager::onCardsRemoved);
    connect(service, &ToolboxService::controlsUpdated, this, &ToolboxManager::onControlsUpdated);
    connect(service, &ToolboxService::controlsRemoved, this, &ToolboxManager::onControlsRemoved);
    // In the manager's context, so the pointer `enabled` reads is cleared on the UI thread.
    connect(&_monitor, &ShutdownMonitor::shutdownRequested, this, [this] {
        if (_service) {
            // deleteLater leaves the deletion to the event loop of the service's thread; a plain
            // delete from here could free it in the middle of a fetch.
            _service->deleteLater();
            _service = nullptr;
        }
    });
    _monitor.add(service);
    utils::runOnNewThread(service, QStringLiteral("ToolboxServiceThread"), QThread::InheritPriority);
    FLOG_DEBUG << "created toolbox manager" << flog::objField(this);
}

ToolboxManager::~ToolboxManager() = default;

bool ToolboxManager::enabled() const
{
    return _service && _service->isEnabled();
}

// An external link opens in the desktop's own handler, another option goes to the service as a
// signal. Null options and empty urls are logged and dropped.
void ToolboxManager::processAction(ToolboxOption* option)
{
    if (!option) {
        FLOG_ERROR << "cannot process action on a null option" << flog::objField(this);
        return;
    }
    if (option->url().isEmpty()) {
        FLOG_ERROR << "cannot process action on option due to empty url" << flog::objField(this);
        return;
    }
    if (option->external()) {
        const QUrl url(option->url(), QUrl::TolerantMode);
        const QString scheme = url.scheme().toLower();
        if (scheme != QLatin1String("http") && scheme != QLatin1String("https")
            && scheme != QLatin1String("mailto")) {
            FLOG_WARNING << "link not opened" << flog::objField(this) << flog::field("scheme", scheme);
            return;
        }
        QDesktopServices::openUrl(url);
        return;
    }
    emit processInternalAction(option->id(), option->url(), option->text());
}

void ToolboxManager::setChannel(GrpcSharedChannel channel)
{
    emit channelChanged(channel);
}
void ToolboxManager::setToken(QByteArray token)
{
    emit tokenChanged(token);
}
void ToolboxManager::setRoomId(QString roomId)
{
    emit roomIdChanged(roomId);
}
void ToolboxManager::setLocale(QString locale)
{
    emit localeChanged(locale);
}
void ToolboxManager::setEnabled(bool enabled)
{
    emit enabledChanged(enabled);
}

void ToolboxManager::onCardsUpdated(QList<ToolboxCardInfo> updatedCards)
{
    _cardModel.updateCards(updatedCards);
}
void ToolboxManager::onCardsRemoved(QSet<QString> removedCardIds)
{
    _cardModel.removeCards(removedCardIds);
}
void ToolboxManager::onControlsUpdated(QList<ToolboxOptionInfo> updatedControls)
{
    _controlModel.updateOptions(updatedControls);
}
void ToolboxManager::onControlsRemoved(QSet<QString> removedControlIds)
{
    _controlModel.removeOptions(removedControlIds);
}
