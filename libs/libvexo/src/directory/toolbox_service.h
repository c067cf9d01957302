#pragma once

// Keeps the room toolbox current on "ToolboxServiceThread": fetches the room's cards and moderator
// controls, reports only what is new, changed or gone, and posts the internal actions of options.

#include <atomic>
#include <chrono>
#include <functional>

#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>
#include <QMap>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QSet>
#include <QSslError>
#include <QString>
#include <QTimer>

#include "directory/toolbox_records.h"
#include "service/grpc_shared_channel.h"

#ifndef Q_MOC_RUN
#include "toolboxService/internal.pb.h"
#endif

namespace toolboxService {
class Card;
class Option;
} // namespace toolboxService

namespace google::protobuf {
template <typename T> class RepeatedPtrField;
} // namespace google::protobuf

namespace toolboxServiceHelpers {
using ProtoCards = google::protobuf::RepeatedPtrField<toolboxService::Card>;
using ProtoOptions = google::protobuf::RepeatedPtrField<toolboxService::Option>;
} // namespace toolboxServiceHelpers

// The toolbox service's waits; tests shorten them.
struct ToolboxIntervals {
    std::chrono::milliseconds debounce { 1000 };
    std::chrono::milliseconds disconnected { 10000 };
    std::chrono::milliseconds connected { 60000 };
};

// The ListTools call with channel, token, room id and locale; tests replace it.
using ToolboxListTools = std::function<toolboxService::ListToolsReply(
    const GrpcSharedChannel& channel, const QByteArray& token, const QString& roomId, const QString& locale)>;

class ToolboxService : public QObject {
    Q_OBJECT

public:
    using Intervals = ToolboxIntervals;

    // Without `listTools` the platform's ListTools call is made.
    explicit ToolboxService(
        QObject* parent, Intervals intervals = Intervals(), ToolboxListTools listTools = ToolboxListTools());
    ~ToolboxService() override;

    // Read from the UI thread by the manager; written on the service's thread.
    bool isEnabled() const { return _enabled.load(); }

    // Test access.
    bool isRefreshTimerActive() const { return _refreshTimer.isActive(); }
    QNetworkAccessManager* networkAccessManager() { return &_network; }

signals:
    void channelChanged();
    void tokenChanged();
    void roomIdChanged();
    void localeChanged();
    void enabledChanged();
    void cardsUpdated(QList<ToolboxCardInfo> updatedCards);
    void cardsRemoved(QSet<QString> removedCards);
    void controlsUpdated(QList<ToolboxOptionInfo> updatedControls);
    void controlsRemoved(QSet<QString> removedControls);
    void requestRefresh();

public slots:
    void setChannel(GrpcSharedChannel channel);
    void setToken(QByteArray token);
    void setRoomId(QString roomId);
    void setLocale(QString locale);
    void processTools(toolboxServiceHelpers::ProtoCards cards, toolboxServiceHelpers::ProtoOptions controls,
        bool allowRemoval = true);
    void setLiveServiceConnected(bool connected);
    void setEnabled(bool enabled);
    void processInternalAction(QString id, QString url, QString text);

private slots:
    void refresh();
    void clearCache();
    void clearAndRefreshTimer();
    void onNetworkRequestFinished(QNetworkReply* reply);
    void onSSLErrors(QNetworkReply* reply, QList<QSslError> errors);

private:
    void updateRefreshInterval();
    void scheduleRefresh(qint64 ms);

    GrpcSharedChannel _channel;
    QByteArray _token;
    QString _roomId;
    QString _locale;
    QMap<QString, ToolboxCardInfo> _cardCache;
    QMap<QString, ToolboxOptionInfo> _controlCache;
    QTimer _refreshTimer;
    QNetworkAccessManager _network;
    Intervals _intervals;
    ToolboxListTools _listTools;
    qint64 _refreshInterval;
    QDeadlineTimer _nextRefresh { 0, Qt::CoarseTimer };
    bool _liveServiceConnected = false;
    std::atomic<bool> _enabled { false };
};

Q_DECLARE_METATYPE(toolboxServiceHelpers::ProtoCards)
Q_DECLARE_METATYPE(toolboxServiceHelpers::ProtoOptions)
