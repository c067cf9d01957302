#pragma once

#include <QList>
#include <QString>
#include <QVariantList>

#include "roomstate/chat_msg_info.h"
#include "roomstate/sort_filter_proxy_model_with_size.h"

class ChatMsg;

// A selection of chat messages, newest first: of the accepted types, in one subroom, of one
// transcription language, optionally only the unread ones. Announces messages that just arrived.
class ChatProxyModel : public SortFilterProxyModelWithSize {
    Q_OBJECT
    Q_PROPERTY(
        QString filterSubroomId READ filterSubroomId WRITE setFilterSubroomId NOTIFY filterSubroomIdChanged)
    Q_PROPERTY(bool subroomFilterEnabled READ subroomFilterEnabled WRITE setSubroomFilterEnabled NOTIFY
            subroomFilterEnabledChanged)
    Q_PROPERTY(bool filterReadMessages READ filterReadMessages WRITE setFilterReadMessages NOTIFY
            filterReadMessagesChanged)
    Q_PROPERTY(
        QString filterLanguage READ filterLanguage WRITE setFilterLanguage NOTIFY filterLanguageChanged)
    Q_PROPERTY(QVariantList acceptedMessageTypes READ acceptedMessageTypes WRITE setAcceptedMessageTypes
            NOTIFY acceptedMessageTypesChanged)

public:
    // How long after its arrival a message still counts as new.
    static constexpr qint64 newMessageWindowMs = 2000;

    explicit ChatProxyModel(QObject* parent = nullptr);

    QString filterSubroomId() const { return _filterSubroomId; }
    bool subroomFilterEnabled() const { return _subroomFilterEnabled; }
    bool filterReadMessages() const { return _filterReadMessages; }
    QString filterLanguage() const { return _filterLanguage; }
    QVariantList acceptedMessageTypes() const;
    void setFilterSubroomId(const QString& id);
    void setSubroomFilterEnabled(bool value);
    void setFilterReadMessages(bool value);
    void setFilterLanguage(const QString& language);
    void setAcceptedMessageTypes(const QVariantList& types);

    ChatMsg* msgAt(int row) const;

    Q_INVOKABLE void markAllAsRead();
    Q_INVOKABLE void copyToClipboard(QString closingText);
    Q_INVOKABLE void copyToClipboard();
    // The lines copyToClipboard puts on the clipboard.
    QString conversationText(const QString& closingText) const;

signals:
    void filterSubroomIdChanged();
    void subroomFilterEnabledChanged();
    void filterReadMessagesChanged();
    void filterLanguageChanged(QString filterLanguage);
    void acceptedMessageTypesChanged();
    void newMessage(ChatMsg* msg);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

protected slots:
    virtual void onRowsInserted(QModelIndex parent, int first, int last);

private:
    QString _filterSubroomId;
    bool _subroomFilterEnabled = true;
    bool _filterReadMessages = false;
    QString _filterLanguage;
    QList<ChatMsgType::Type> _acceptedTypes;
};

// Adds the grouping of the chat view: consecutive messages of one sender, each at most two minutes
// after the previous one, form a group; sets each message's firstInGroup and lastInGroup.
class ChatMasterProxyModel : public ChatProxyModel {
    Q_OBJECT

public:
    static constexpr qint64 groupWindowMs = 120000;

    explicit ChatMasterProxyModel(QObject* parent = nullptr);

    static bool sameMessageGroup(const ChatMsg* older, const ChatMsg* newer);

protected slots:
    void onRowsInserted(QModelIndex parent, int first, int last) override;

private slots:
    void onRowsAboutToBeRemoved(QModelIndex parent, int first, int last);
};
