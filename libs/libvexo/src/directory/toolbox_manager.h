#pragma once

// The room toolbox on the UI thread: the card model and the moderator controls QML shows, the
// ToolboxService on "ToolboxServiceThread" that fills them, and the options' actions.

#include <QByteArray>
#include <QPointer>
#include <QSet>
#include <QString>

#include "directory/toolbox_models.h"
#include "directory/toolbox_service.h"
#include "service/grpc_shared_channel.h"
#include "shutdown/shutdown_handler.h"

class ToolboxManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(ToolboxCardModel* cardModel READ cardModel CONSTANT)
    Q_PROPERTY(ToolboxOptionModel* controlModel READ controlModel CONSTANT)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)

public:
    ToolboxManager(ShutdownRegistry* registry, QObject* parent,
        ToolboxService::Intervals intervals = ToolboxService::Intervals());
    ~ToolboxManager() override;

    ToolboxCardModel* cardModel() { return &_cardModel; }
    ToolboxOptionModel* controlModel() { return &_controlModel; }
    // The service's own flag: lags a write until the service has taken it; false after shutdown.
    bool enabled() const;

    Q_INVOKABLE void processAction(ToolboxOption* option);

    // Test access.
    ToolboxService* service() const { return _service; }

signals:
    void channelChanged(GrpcSharedChannel channel);
    void tokenChanged(QByteArray token);
    void roomIdChanged(QString roomId);
    void localeChanged(QString locale);
    void enabledChanged(bool enabled);
    void requestRefresh();
    void liveServiceConnectedChanged(bool running);
    void processInternalAction(QString id, QString url, QString text);

public slots:
    void setChannel(GrpcSharedChannel channel);
    void setToken(QByteArray token);
    void setRoomId(QString roomId);
    void setLocale(QString locale);
    void setEnabled(bool enabled);

private slots:
    void onCardsUpdated(QList<ToolboxCardInfo> updatedCards);
    void onCardsRemoved(QSet<QString> removedCardIds);
    void onControlsUpdated(QList<ToolboxOptionInfo> updatedControls);
    void onControlsRemoved(QSet<QString> removedControlIds);

private:
    ShutdownMonitor _monitor;
    ToolboxCardModel _cardModel;
    ToolboxOptionModel _controlModel;
    ToolboxService* _service = nullptr;
};
