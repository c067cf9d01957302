/*
 * Runs the check as two independent pipelines and folds their outcomes into one verdict. In a
 * channel, a finished SRV task queues look-ups and a finished look-up queues TLS attempts;
 * processNextTasks then starts waiting work or, when none is left, settles the result. The task
 * lists and group sets describe a single run and are emptied by setState when it ends. PortChecker
 * listens to both channels and reports the end once neither is checking. A running event loop is
 * required, since tasks are started and deleted from it.
 */
#include "media/port_checker.h"

#include <QStringList>
#include <QTimer>

#include "core/deployment.h"
#include "core/flog.h"
#include "media/port_checker_tasks.h"

namespace {

// Limit per channel, so both channels together can have four tasks under way.
constexpr int maxOngoingTasks = 2;

bool& enabledFlag()
{
    // A function-local static is initialised on first use, so the flag is valid even when read
    // during another file's static initialisation.
    static bool enabled = true;
    return enabled;
}

QString setText(const QSet<QString>& set)
{
    // QSet has no defined order; sorting keeps log lines comparable, so a set of b and a always
    // prints as [a,b].
    QStringList items(set.begin(), set.end());
    items.sort();
    return QLatin1Char('[') + items.join(QLatin1Char(',')) + QLatin1Char(']');
}

flog::field channelObj(const PortCheckerChannel* channel)
{
    return flog::field("obj", QStringLiteral("PortCheckerChannel[%1]").arg(channel->name()));
}

} // namespace

// ---- channel ----

PortCheckerChannel::PortCheckerChannel(
    QString name, QString srvName, PortCheckerDnsCache* cache, QObject* parent)
    : QObject(parent)
    , _name(std::move(name))
    , _srvName(std::move(srvName))
    , _cache(cache)
{
}

// NotStarted is allowed on purpose of the state test: tasks added before start() simply wait in
// the pending list. After Passed or Failed nothing is accepted until start() has switched the
// channel back to Checking.
bool PortCheckerChannel::canAddTask(const QString& groupName) const
{
    if (_state == Passed || _state == Failed) {
        FLOG_WARNING << "cannot add any task now because the checks are finished" << channelObj(this)
                     << flog::field("groupName", groupName) << flog::field("state", _state);
        return false;
    }
    if (_passedGroups.contains(groupName)) {
        FLOG_WARNING << "refusing to add task because this group name has passed a check already"
                     << channelObj(this) << flog::field("groupName", groupName)
                     << flog::field("state", _state);
        return false;
    }
    return true;
}

void PortCheckerChannel::enqueue(PortCheckerTask* task)
{
    // A task without a group stays out of the set, because an empty name would never be marked as
    // passed and would make the final comparison fail.
    if (!task->groupName().isEmpty()) {
        _groupNames.insert(task->groupName());
    }
    _pendingTasks.append(task);
}

// Returns null when the channel refuses the task. Otherwise the channel is the parent, and the
// task waits until processNextTasks picks it up; adding it starts nothing.
PortCheckerSrvTask* PortCheckerChannel::addSrvTask(const QString& srvName)
{
    if (!canAddTask(QString())) {
        return nullptr;
    }
    FLOG_DEBUG << "creating srv task" << channelObj(this) << flog::field("srvName", srvName);
    auto* task = new PortCheckerSrvTask(srvName, _cache, this);
    connect(task, &PortCheckerSrvTask::finished, this, &PortCheckerChannel::processSrvTask);
    enqueue(task);
    return task;
}

PortCheckerResolveTask* PortCheckerChannel::addResolveTask(const QString& hostname, quint16 port)
{
    // Must be built exactly as in addSslTask: the look-up and its connection attempts share one
    // group, for example "host1:443", and are judged and dropped by that string.
    const QString group = QStringLiteral("%1:%2").arg(hostname).arg(port);
    if (!canAddTask(group)) {
        return nullptr;
    }
    FLOG_DEBUG << "creating resolve task" << channelObj(this) << flog::field("groupName", group)
               << flog::field("hostname", hostname) << flog::field("port", int(port));
    auto* task = new PortCheckerResolveTask(group, hostname, port, _cache, this);
    connect(task, &PortCheckerResolveTask::finished, this, &PortCheckerChannel::processResolveTask);
    enqueue(task);
    return task;
}

PortCheckerSslTask* PortCheckerChannel::addSslTask(
    const QString& hostname, const QHostAddress& addr, quint16 port)
{
    const QString group = QStringLiteral("%1:%2").arg(hostname).arg(port);
    if (!canAddTask(group)) {
        return nullptr;
    }
    FLOG_DEBUG << "creating ssl task" << channelObj(this) << flog::field("groupName", group)
               << flog::field("hostname", hostname) << flog::field("port", int(port))
               << flog::field("address", addr.toString());
    auto* task = new PortCheckerSslTask(group, hostname, port, addr, this);
    connect(task, &PortCheckerSslTask::finished, this, &PortCheckerChannel::processConnectTask);
    enqueue(task);
    return task;
}

void PortCheckerChannel::processNextTasks()
{
    if (_state != Checking) {
        FLOG_DEBUG << "will not process tasks due state" << channelObj(this) << flog::field("state", _state)
                   << flog::field("remainingTasks", int(_pendingTasks.size()));
        return;
    }
    // With five waiting tasks, two start now and each later completion makes room for another,
    // because the completion handlers call this method again.
    while (!_pendingTasks.isEmpty() && _ongoingTasks.size() < maxOngoingTasks) {
        PortCheckerTask* task = _pendingTasks.takeFirst();
        _ongoingTasks.append(task);
        // Always from the event loop, never inside the call that queued it.
        QTimer::singleShot(0, task, [task] {
            try {
                task->perform();
            } catch (const flog::exception& e) {
                FLOG_ERROR << "port check task could not start" << e;
            }
        });
    }
    // Reached with both lists empty, so no result is outstanding. If the groups are host1:443 and
    // host2:443 and only the first has passed, the difference holds host2:443 and the channel
    // fails; with no groups the difference is empty and it passes.
    if (_pendingTasks.isEmpty() && _ongoingTasks.isEmpty() && _state == Checking) {
        const QSet<QString> failed = _groupNames - _passedGroups;
        FLOG_INFO << "all tasks finished" << channelObj(this)
                  << flog::field("success", setText(_passedGroups)) << flog::field("failed", setText(failed));
        setState(failed.isEmpty() ? Passed : Failed);
    }
}

bool PortCheckerChannel::markOffTask(PortCheckerTask* task, bool success)
{
    // Deletion is deferred because the task is still emitting its signal, and the handlers read
    // its results and group name after this call. A plain delete would break both.
    task->deleteLater();
    // Cuts the link to this channel, so a second finished signal from the same task cannot be
    // counted.
    disconnect(task, nullptr, this, nullptr);
    _ongoingTasks.removeAll(task);
    if (_state == Checking) {
        if (success) {
            FLOG_DEBUG << "task successful" << channelObj(this) << flog::field("task", describeTask(task));
        } else {
            FLOG_WARNING << "task failed" << channelObj(this) << flog::field("task", describeTask(task));
        }
        return true;
    }
    FLOG_ERROR << "valid ongoing task finished but the channel is NOT in the right state" << channelObj(this)
               << flog::field("state", _state) << flog::field("task", describeTask(task));
    return false;
}

namespace {

template <typename Task>
Task* checkTaskType(QObject* sender, const PortCheckerChannel* channel, const char* name)
{
    // sender() is null unless the slot was invoked by a signal, so a direct call also ends here
    // with a null task, which the handlers treat as a failure.
    auto* task = qobject_cast<Task*>(sender);
    if (!task) {
        QString senderText;
        QDebug(&senderText) << sender;
        FLOG_ERROR << (std::string("task finished but sender was not a ") + name).c_str()
                   << channelObj(channel) << flog::field("sender", senderText);
    }
    return task;
}

} // namespace

void PortCheckerChannel::processSrvTask(bool success)
{
    auto* task = checkTaskType<PortCheckerSrvTask>(sender(), this, "PortCheckerSrvTask");
    // markOffTask stands before the success test so that a failed task is retired as well. A
    // failed SRV task ends the whole channel, since there are no targets to go on with.
    if (!task || !markOffTask(task, success) || !success) {
        setState(Failed);
        return;
    }
    // The look-ups have to be queued before processNextTasks runs; otherwise it could find both
    // lists empty and settle the channel with no target checked.
    for (const QDnsServiceRecord& record : task->results()) {
        addResolveTask(record.target(), record.port());
    }
    processNextTasks();
}

void PortCheckerChannel::processResolveTask(bool success)
{
    auto* task = checkTaskType<PortCheckerResolveTask>(sender(), this, "PortCheckerResolveTask");
    // One failed look-up fails the channel at once and drops its other tasks, unlike a failed
    // connection, which another address of the group can make up for.
    if (!task || !markOffTask(task, success) || !success) {
        setState(Failed);
        return;
    }
    for (const QHostAddress& address : task->results()) {
        addSslTask(task->hostName(), address, task->port());
    }
    processNextTasks();
}

void PortCheckerChannel::processConnectTask(bool success)
{
    auto* task = checkTaskType<PortCheckerTask>(sender(), this, "PortCheckerTask");
    // A failed connection is not tested here. Its group just stays unpassed, and counts as failed
    // only if no other address succeeds before the work runs out.
    if (!task || !markOffTask(task, success)) {
        setState(Failed);
        return;
    }
    const QString group = task->groupName();
    if (success && !_passedGroups.contains(group)) {
        _passedGroups.insert(group);
        // One passing address is enough: drop the rest of the group, running or waiting.
        const QList<PortCheckerTask*> queued = _pendingTasks + _ongoingTasks;
        // Walks a separate joined list because the loop removes entries from both originals. The
        // task that passed is not in it, as markOffTask has already taken it out. If address A
        // fails and B passes while C is running, C is dropped and the group still counts as
        // passed.
        for (PortCheckerTask* other : queued) {
            if (other->groupName() == group) {
                _pendingTasks.removeAll(other);
                _ongoingTasks.removeAll(other);
                dropTask(other);
            }
        }
    }
    processNextTasks();
}

void PortCheckerChannel::dropTask(PortCheckerTask* task)
{
    // Deletion comes later, so a dropped task may still run for a moment; with all its signals
    // disconnected, its result reaches nobody.
    disconnect(task, nullptr, nullptr, nullptr);
    task->deleteLater();
}

void PortCheckerChannel::setState(State state)
{
    if (state == _state) {
        return;
    }
    // Clearing at the end of a run, not at the start of the next, keeps tasks that were added
    // before the first start().
    if (state == Passed || state == Failed) {
        FLOG_DEBUG << "stopping tasks due to state" << channelObj(this)
                   << flog::field("ongoingTasks", int(_ongoingTasks.size()))
                   << flog::field("pendingTasks", int(_pendingTasks.size())) << flog::field("state", state);
        for (PortCheckerTask* task : std::as_const(_ongoingTasks)) {
            dropTask(task);
        }
        for (PortCheckerTask* task : std::as_const(_pendingTasks)) {
            dropTask(task);
        }
        _ongoingTasks.clear();
        _pendingTasks.clear();
        _groupNames.clear();
        _passedGroups.clear();
    }
    // Emitted last, so listeners that query the channel see the new state and the emptied lists.
    _state = state;
    emit stateChanged(state);
}

void PortCheckerChannel::start()
{
    if (_state == Checking) {
        FLOG_WARNING << "cannot start PortChecker because checks are still ongoing" << channelObj(this)
                     << flog::field("state", _state);
        return;
    }
    FLOG_DEBUG << "starting port checker channel" << channelObj(this) << flog::field("srv", _srvName);
    // The state has to change first: after an earlier Passed or Failed, canAddTask would refuse
    // the SRV task.
    setState(Checking);
    if (!_srvName.isEmpty()) {
        addSrvTask(_srvName);
    }
    processNextTasks();
}

// ---- checker ----

QString PortChecker::realtimeSrvName(bool production)
{
    const QString zone = production ? deployment::checkZone() : deployment::checkStagingZone();
    // The final dot marks the name as fully qualified, so a resolver does not append a local
    // search domain.
    return QStringLiteral("_vexocheck-ssl._tcp.") + zone + QLatin1Char('.');
}

QString PortChecker::videoSrvName(bool production)
{
    const QString zone = production ? deployment::checkZone() : deployment::checkStagingZone();
    return QStringLiteral("_vexocheck-video-ssl._tcp.") + zone + QLatin1Char('.');
}

// The channels are members and children of this object at once. That causes no double deletion,
// because members are destroyed first and leave the child list before QObject deletes its
// children.
PortChecker::PortChecker(bool production, PortCheckerDnsCache* cache, QObject* parent)
    : IPortChecker(parent)
    , _realtime(QStringLiteral("realtime"), realtimeSrvName(production), cache, this)
    , _video(QStringLiteral("video"), videoSrvName(production), cache, this)
{
    connect(&_realtime, &PortCheckerChannel::stateChanged, this, &PortChecker::handleChannelStateChange);
    connect(&_video, &PortCheckerChannel::stateChanged, this, &PortChecker::handleChannelStateChange);
}

PortChecker::PortChecker(QObject* parent)
    : PortChecker(true, nullptr, parent)
{
}

// Read only by start(), so switching off does not stop a check that is already running.
void PortChecker::setEnabled(bool enabled)
{
    if (enabledFlag() == enabled) {
        return;
    }
    enabledFlag() = enabled;
    FLOG_WARNING << (enabled ? "PortChecker re-enabled" : "PortChecker disabled");
}

bool PortChecker::isEnabled()
{
    return enabledFlag();
}

void PortChecker::start()
{
    if (isRunning()) {
        FLOG_ERROR << "cannot start again because channel tests are still running" << flog::objField(this)
                   << flog::field("realtime", _realtime.state()) << flog::field("video", _video.state());
        return;
    }
    if (enabledFlag()) {
        _realtime.start();
        _video.start();
        return;
    }
    // Goes through the usual running cycle because setRunning emits finished only on a change from
    // true to false. The signals fire inside start(), so listeners must be connected beforehand.
    setRunning(true);
    setError(false);
    setRunning(false);
    FLOG_DEBUG << "PortChecker is disabled... will pretend success" << flog::objField(this);
}

void PortChecker::handleChannelStateChange()
{
    const PortCheckerChannel::State r = _realtime.state();
    const PortCheckerChannel::State v = _video.state();
    const bool running = r == PortCheckerChannel::Checking || v == PortCheckerChannel::Checking;
    FLOG_DEBUG << "port checker state changed" << flog::objField(this) << flog::field("realtimeState", r)
               << flog::field("videoState", v) << flog::field("isRunning", running ? "yes" : "no");
    // The verdict waits until both channels have stopped; before that, one of them may still hold
    // the result of the previous run. It must be set before setRunning(false), which passes it on
    // in finished.
    if (!running) {
        setError(r == PortCheckerChannel::Failed || v == PortCheckerChannel::Failed);
    }
    setRunning(running);
}

void PortChecker::setRunning(bool running)
{
    // Both channels report into the same handler; this test keeps repeated reports from emitting
    // finished more than once per run.
    if (running == _running) {
        return;
    }
    _running = running;
    emit runningChanged(running);
    if (!running) {
        emit finished(!_error);
    }
}

void PortChecker::setError(bool error)
{
    if (error == _error) {
        return;
    }
    _error = error;
    emit errorChanged(error);
}
