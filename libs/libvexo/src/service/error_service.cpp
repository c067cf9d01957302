/*
 * Gathers error records and sends them in batches while a channel is set. onError files a record
 * under its service and text, and setting a channel starts the timer whose timeout runs
 * reportErrors. That method sends a snapshot and empties the store only if the call did not throw,
 * so failed batches are sent again. _recordCount must match the number of records in the nested
 * maps, as the limit is checked against it.
 */
#include "service/error_service.h"

#include <sstream>

#include "core/build_env.h"
#include "core/flog.h"
#include "service/grpc_helpers_common.h"

namespace {

const std::string& buildEnvironmentText()
{
    static const std::string text = BuildEnv::typeToString(BuildEnv::buildEnv()).toUtf8().toStdString();
    return text;
}

} // namespace

ErrorService::ErrorService(QObject* parent)
    : QObject(parent)
    , _reportTimer(this)
{
    connect(this, &ErrorService::channelChanged, this, &ErrorService::updateReportTimer);
    connect(&_reportTimer, &QTimer::timeout, this, &ErrorService::reportErrors);
}

ErrorService::~ErrorService()
{
    FLOG_DEBUG << flog::objField(this) << "error service destroyed";
}

QList<ErrorInfo> ErrorService::pendingErrors() const
{
    QList<ErrorInfo> list;
    for (const auto& [service, byText] : _errors) {
        for (const auto& [text, info] : byText) {
            list.append(info);
        }
    }
    return list;
}

void ErrorService::setChannel(GrpcSharedChannel channel)
{
    if (channel == _channel) {
        return;
    }
    _channel = std::move(channel);
    emit channelChanged();
}

void ErrorService::setToken(QByteArray token)
{
    if (token == _token) {
        return;
    }
    _token = std::move(token);
    emit tokenChanged();
}

void ErrorService::onError(ErrorInfo info)
{
    // The lookup creates an entry for a new service, which the full-store branch has to take out
    // again. A repeated error keeps the first record with its timestamp.
    auto& byText = _errors[info.service];
    if (byText.count(info.error)) {
        return;
    }
    if (_recordCount >= maxRecords) {
        // A flood of distinct errors must not grow the store without end; the first records stay.
        ++_droppedCount;
        if (byText.empty()) {
            _errors.erase(info.service);
        }
        return;
    }
    // The pair builds its key first, so the text is copied before the record is moved from.
    byText.emplace(info.error, std::move(info));
    ++_recordCount;
}

void ErrorService::updateReportTimer()
{
    if (_channel) {
        _reportTimer.start(reportInterval);
    } else {
        _reportTimer.stop();
    }
}

void ErrorService::reportErrors()
{
    if (_droppedCount > 0) {
        FLOG_WARNING << flog::objField(this) << "error records dropped, the store is full"
                     << flog::field("dropped", _droppedCount) << flog::field("kept", _recordCount);
        // The count covers the time since the last warning.
        _droppedCount = 0;
    }
    if (_errors.empty()) {
        return;
    }
    if (!_channel) {
        FLOG_ERROR << flog::objField(this) << "aborting error report call due to channel is nullptr";
        return;
    }
    const QList<ErrorInfo> errors = pendingErrors();
    std::ostringstream printed;
    printed << "[";
    for (int i = 0; i < errors.size(); ++i) {
        printed << (i ? "," : "") << errors[i];
    }
    printed << "]";
    FLOG_DEBUG << flog::objField(this) << "reporting service errors"
               << flog::field("count", int(errors.size())) << flog::field("errors", printed.str());
    try {
        // The constructor makes the call and throws on failure, which skips the clearing below.
        errorService::ReportRPC(_channel, _token.toStdString(), buildEnvironmentText(), errors);
        _errors.clear();
        _recordCount = 0;
    } catch (const ReplyInfoException& e) {
        FLOG_WARNING << flog::objField(this) << "exception on error report" << e;
    } catch (const GRPCException& e) {
        FLOG_WARNING << flog::objField(this) << "exception on error report" << e;
    } catch (const std::exception& e) {
        FLOG_WARNING << flog::objField(this) << "exception on error report" << flog::field("exception", e);
    }
    // Restarting makes the next report wait a full interval from the end of this call.
    updateReportTimer();
}
