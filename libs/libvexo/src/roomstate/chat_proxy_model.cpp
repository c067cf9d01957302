/*
 * Filters chat messages, sorts them with the newest at row 0, announces fresh arrivals and groups
 * neighbouring messages of one sender. Each filter setter emits its change signal, and the
 * constructor's connections turn that signal into a new filter run. Accepted rows are ordered by
 * lessThan and then reach onRowsInserted, where the master proxy first updates the group flags and
 * then lets the base class emit newMessage. The descending order matters throughout: a higher row
 * is an older message.
 */
#include "roomstate/chat_proxy_model.h"

#include <QLocale>
#include <QStringList>

#include "base/utils_base.h"
#include "core/flog.h"
#include "roomstate/chat_msg.h"

ChatProxyModel::ChatProxyModel(QObject* parent)
    : SortFilterProxyModelWithSize(parent)
{
    // The setters do not refilter themselves; these connections do it, so a new filter property
    // needs one as well.
    connect(this, &ChatProxyModel::filterSubroomIdChanged, this, &ChatProxyModel::invalidateFilter);
    connect(this, &ChatProxyModel::subroomFilterEnabledChanged, this, &ChatProxyModel::invalidateFilter);
    connect(this, &ChatProxyModel::filterReadMessagesChanged, this, &ChatProxyModel::invalidateFilter);
    connect(this, &ChatProxyModel::filterLanguageChanged, this, &ChatProxyModel::invalidateFilter);
    connect(this, &ChatProxyModel::acceptedMessageTypesChanged, this, &ChatProxyModel::invalidateFilter);
    // The slot is virtual, so this one connection also reaches the override in
    // ChatMasterProxyModel.
    connect(this, &QAbstractItemModel::rowsInserted, this, &ChatProxyModel::onRowsInserted);
    sort(0, Qt::DescendingOrder);
}

QVariantList ChatProxyModel::acceptedMessageTypes() const
{
    QVariantList list;
    for (ChatMsgType::Type type : _acceptedTypes) {
        list.append(QVariant::fromValue(type));
    }
    return list;
}

void ChatProxyModel::setFilterSubroomId(const QString& id)
{
    if (id == _filterSubroomId) {
        return;
    }
    _filterSubroomId = id;
    emit filterSubroomIdChanged();
}

void ChatProxyModel::setSubroomFilterEnabled(bool value)
{
    if (value == _subroomFilterEnabled) {
        return;
    }
    _subroomFilterEnabled = value;
    emit subroomFilterEnabledChanged();
}

void ChatProxyModel::setFilterReadMessages(bool value)
{
    if (value == _filterReadMessages) {
        return;
    }
    _filterReadMessages = value;
    emit filterReadMessagesChanged();
}

void ChatProxyModel::setFilterLanguage(const QString& language)
{
    if (language == _filterLanguage) {
        return;
    }
    _filterLanguage = language;
    emit filterLanguageChanged(language);
}

void ChatProxyModel::setAcceptedMessageTypes(const QVariantList& types)
{
    QList<ChatMsgType::Type> converted;
    for (const QVariant& value : types) {
        converted.append(ChatMsgType::Type(value.toInt()));
    }
    // The order counts: the same types in another sequence are taken as a change and filter again.
    if (converted == _acceptedTypes) {
        return;
    }
    _acceptedTypes = converted;
    emit acceptedMessageTypesChanged();
}

ChatMsg* ChatProxyModel::msgAt(int row) const
{
    // Callers rely on nullptr for rows outside the model, for example when they ask for the
    // neighbour of the first or last row.
    if (row < 0 || row >= rowCount()) {
        return nullptr;
    }
    return qobject_cast<ChatMsg*>(index(row, 0).data(Qt::DisplayRole).value<QObject*>());
}

bool ChatProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    const QModelIndex index
        = sourceModel() ? sourceModel()->index(sourceRow, 0, sourceParent) : QModelIndex();
    if (!index.isValid()) {
        return false;
    }
    const auto* msg = qobject_cast<const ChatMsg*>(index.data(Qt::DisplayRole).value<QObject*>());
    if (!msg) {
        return false;
    }
    if (_subroomFilterEnabled && msg->subroomId() != _filterSubroomId) {
        return false;
    }
    // The list of accepted types starts empty, so no message is shown until
    // setAcceptedMessageTypes has been called.
    if (!_acceptedTypes.contains(msg->type())) {
        return false;
    }
    if (msg->type() == ChatMsgType::Transcription && !_filterLanguage.isEmpty()) {
        // "-" stands for the original speech and keeps transcriptions whose language equals their
        // source language. Other values go through QLocale, whose uiLanguages list also has
        // shorter forms: a filter of "de-DE" accepts a message in "de".
        if (_filterLanguage == QLatin1String("-")) {
            if (msg->language() != msg->sourceLanguage()) {
                return false;
            }
        } else if (!QLocale(_filterLanguage).uiLanguages().contains(msg->language())) {
            return false;
        }
    }
    return !(_filterReadMessages && msg->read());
}

bool ChatProxyModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const auto* l = qobject_cast<const ChatMsg*>(left.data(Qt::DisplayRole).value<QObject*>());
    if (!l) {
        FLOG_ERROR << "leftChat is not ChatMsg or is null" << flog::objField(this);
        return false;
    }
    const auto* r = qobject_cast<const ChatMsg*>(right.data(Qt::DisplayRole).value<QObject*>());
    if (!r) {
        FLOG_ERROR << "rightChat is not ChatMsg or is null" << flog::objField(this);
        return false;
    }
    // Compares the message's own timestamp, so a message that arrives late is still sorted in at
    // the time it was sent.
    return l->timestamp() < r->timestamp();
}

void ChatProxyModel::onRowsInserted(QModelIndex, int first, int last)
{
    const QDateTime now = QDateTime::currentDateTime();
    for (int row = first; row <= last; ++row) {
        ChatMsg* msg = msgAt(row);
        // Rows are also inserted when a filter change lets old messages in, and those must not be
        // announced. A message received at 10:00:00.000 still counts at 10:00:02.000, but not one
        // millisecond later.
        if (msg && msg->receivedAt().addMSecs(newMessageWindowMs) >= now) {
            emit newMessage(msg);
        }
    }
}

void ChatProxyModel::markAllAsRead()
{
    // The messages are collected first because setRead can make the unread filter drop a row at
    // once, which would shift the rows under a running loop.
    QList<ChatMsg*> msgs;
    for (int row = 0; row < rowCount(); ++row) {
        if (ChatMsg* msg = msgAt(row)) {
            msgs.append(msg);
        }
    }
    for (ChatMsg* msg : msgs) {
        msg->setRead(true);
    }
}

QString ChatProxyModel::conversationText(const QString& closingText) const
{
    QStringList lines;
    // Runs from the highest row down so that the copied text reads from oldest to newest.
    for (int row = rowCount() - 1; row >= 0; --row) {
        const ChatMsg* msg = msgAt(row);
        if (!msg) {
            continue;
        }
        lines.append(msg->fromDisplayName() + QStringLiteral("  ")
            + QLocale().toString(msg->timestamp().time(), QLocale::ShortFormat));
        lines.append(msg->text());
        // Row 0 is the last message written, so no blank line follows it.
        if (row != 0) {
            lines.append(QString());
        }
    }
    if (!closingText.isEmpty()) {
        lines.append(QString());
        lines.append(closingText);
    }
    return lines.join(QLatin1Char('\n'));
}

void ChatProxyModel::copyToClipboard(QString closingText)
{
    utils::copyToClipboard(conversationText(closingText));
}

void ChatProxyModel::copyToClipboard()
{
    copyToClipboard(QString());
}

ChatMasterProxyModel::ChatMasterProxyModel(QObject* parent)
    : ChatProxyModel(parent)
{
    // The signal comes before the removal, while the rows on both sides of the gap can still be
    // reached by their old numbers.
    connect(
        this, &QAbstractItemModel::rowsAboutToBeRemoved, this, &ChatMasterProxyModel::onRowsAboutToBeRemoved);
}

bool ChatMasterProxyModel::sameMessageGroup(const ChatMsg* older, const ChatMsg* newer)
{
    // A missing neighbour counts as another group, which makes the message at either end of the
    // list the first or last of its group.
    if (!older || !newer || older->fromUserId() != newer->fromUserId()) {
        return false;
    }
    // The limit is inclusive: 10:00:00 and 10:02:00 are 120000 ms apart and belong together,
    // 10:02:01 starts a new group.
    return older->timestamp().msecsTo(newer->timestamp()) <= groupWindowMs;
}

void ChatMasterProxyModel::onRowsInserted(QModelIndex parent, int first, int last)
{
    // The range is one row wider on each side because an insertion can split or extend the group
    // of its neighbours.
    for (int row = first - 1; row <= last + 1; ++row) {
        ChatMsg* msg = msgAt(row);
        if (!msg) {
            continue;
        }
        // Row + 1 is the older neighbour and row - 1 the newer one.
        msg->setFirstInGroup(!sameMessageGroup(msgAt(row + 1), msg));
        msg->setLastInGroup(!sameMessageGroup(msg, msgAt(row - 1)));
    }
    // Called last so that receivers of newMessage find the group flags already set.
    ChatProxyModel::onRowsInserted(parent, first, last);
}

void ChatMasterProxyModel::onRowsAboutToBeRemoved(QModelIndex, int first, int last)
{
    ChatMsg* newer = msgAt(first - 1);
    ChatMsg* older = msgAt(last + 1);
    // After the removal these two become neighbours. If row 3 goes, rows 2 and 4 are compared, and
    // the result settles the newer one's start and the older one's end.
    const bool grouped = sameMessageGroup(older, newer);
    if (newer) {
        newer->setFirstInGroup(!grouped);
    }
    if (older) {
        older->setLastInGroup(!grouped);
    }
}
