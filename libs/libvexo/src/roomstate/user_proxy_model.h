/*
 * Exposes the filter settings to QML as properties and holds them for the row test. The three flag
 * sets are bit masks: values of one enum are combined, handed to a setter as a uint and tested bit
 * by bit. Zero in a set, an empty subroom id or a text without words leaves that part out of the
 * filter. The parts that remain must all accept a user, whatever the matchAll switches say, as
 * these act only within their own set.
 */
#pragma once

#include <QStringList>

#include "roomstate/user_sort_proxy_model.h"

// The sorted users, filtered by a search text, a subroom and three sets of flags (attributes,
// user types, presence), each combined with "any" or "all"; can hide the self user.
class UserProxyModel : public UserSortProxyModel {
    Q_OBJECT
    Q_PROPERTY(QString filterString READ filterString WRITE setFilterString NOTIFY filterStringChanged)
    Q_PROPERTY(
        QString filterSubroomId READ filterSubroomId WRITE setFilterSubroomId NOTIFY filterSubroomIdChanged)
    Q_PROPERTY(uint filterFlagsUserAttribute READ filterFlagsUserAttribute WRITE setFilterFlagsUserAttribute
            NOTIFY filterFlagsUserAttributeChanged)
    Q_PROPERTY(uint filterFlagsUserType READ filterFlagsUserType WRITE setFilterFlagsUserType NOTIFY
            filterFlagsUserTypeChanged)
    Q_PROPERTY(uint filterFlagsUserPresence READ filterFlagsUserPresence WRITE setFilterFlagsUserPresence
            NOTIFY filterFlagsUserPresenceChanged)
    Q_PROPERTY(bool matchAllFilterFlagsUserAttribute READ matchAllFilterFlagsUserAttribute WRITE
            setMatchAllFilterFlagsUserAttribute NOTIFY matchAllFilterFlagsUserAttributeChanged)
    Q_PROPERTY(bool matchAllFilterFlagsUserType READ matchAllFilterFlagsUserType WRITE
            setMatchAllFilterFlagsUserType NOTIFY matchAllFilterFlagsUserTypeChanged)
    Q_PROPERTY(bool matchAllFilterFlagsUserPresence READ matchAllFilterFlagsUserPresence WRITE
            setMatchAllFilterFlagsUserPresence NOTIFY matchAllFilterFlagsUserPresenceChanged)
    Q_PROPERTY(bool excludeSelf READ excludeSelf WRITE setExcludeSelf NOTIFY excludeSelfChanged)

public:
    // The values are single bits, so they can be combined: 1 + 32 = 33 asks for VIPs and raised
    // hands.
    enum FilterFlagsUserAttribute {
        FilterFlagsUserAttributeNone = 0,
        FilterFlagsUserAttributeVIP = 1,
        FilterFlagsUserAttributeAdmin = 2,
        FilterFlagsUserAttributeCanPromote = 4,
        FilterFlagsUserAttributeScreensharing = 8,
        FilterFlagsUserAttributeHasFaceVideo = 16,
        FilterFlagsUserAttributeHasRaisedHand = 32,
        // Combined with VIP and without matchAll, this also lets in users who aren't VIPs, as long
        // as they aren't on break.
        FilterFlagsUserAttributeIsNotOnBreak = 64,
    };
    Q_ENUM(FilterFlagsUserAttribute)
    enum FilterFlagsUserType {
        FilterFlagsUserTypeNone = 0,
        FilterFlagsUserTypeInterpreter = 64,
        FilterFlagsUserTypeParticipant = 128,
        FilterFlagsUserTypeSpectator = 256,
        // Narrower than Spectator: in 256 + 512 without matchAll, the 512 adds nobody.
        FilterFlagsUserTypeSpectatorWithRaisedHand = 512,
        FilterFlagsUserTypeWaitingNonAdmin = 1024,
        FilterFlagsUserTypeSpectatorWithMediaShareActive = 2048,
    };
    Q_ENUM(FilterFlagsUserType)
    enum FilterFlagsUserPresence {
        FilterFlagsUserPresenceNone = 0,
        // 2048 is also a user type value, so a mask must go to the setter of its own set.
        FilterFlagsUserPresenceInRoom = 2048,
        FilterFlagsUserPresenceInWaitingRoom = 4096,
    };
    Q_ENUM(FilterFlagsUserPresence)

    explicit UserProxyModel(QObject* parent = nullptr);

    QString filterString() const { return _filterString; }
    QString filterSubroomId() const { return _filterSubroomId; }
    uint filterFlagsUserAttribute() const { return _filterFlagsUserAttribute; }
    uint filterFlagsUserType() const { return _filterFlagsUserType; }
    uint filterFlagsUserPresence() const { return _filterFlagsUserPresence; }
    // Makes no difference while just one known flag is set, since "any" and "all" then agree.
    bool matchAllFilterFlagsUserAttribute() const { return _matchAllAttribute; }
    bool matchAllFilterFlagsUserType() const { return _matchAllType; }
    bool matchAllFilterFlagsUserPresence() const { return _matchAllPresence; }
    bool excludeSelf() const { return _excludeSelf; }

    void setFilterString(const QString& text);
    void setFilterSubroomId(const QString& id);
    void setFilterFlagsUserAttribute(uint flags);
    void setFilterFlagsUserType(uint flags);
    void setFilterFlagsUserPresence(uint flags);
    void setMatchAllFilterFlagsUserAttribute(bool value);
    void setMatchAllFilterFlagsUserType(bool value);
    void setMatchAllFilterFlagsUserPresence(bool value);
    void setExcludeSelf(bool value);

    // The three tests depend only on their arguments, not on the model's settings. The user must
    // not be null.
    static bool matchesUserAttributeFilter(uint flag, const User* user);
    static bool matchesUserTypeFilter(uint flag, const User* user);
    static bool matchesUserPresenceFilter(uint flag, const User* user);

signals:
    void filterStringChanged(QString filterString);
    void filterSubroomIdChanged(QString filterSubroomId);
    // Carries the whole mask cast to the enum, so the value may have no enumerator, as with 3 for
    // VIP and Admin.
    void filterFlagsUserAttributeChanged(UserProxyModel::FilterFlagsUserAttribute filterFlagsUserAttribute);
    void filterFlagsUserTypeChanged(UserProxyModel::FilterFlagsUserType filterFlagsUserType);
    void filterFlagsUserPresenceChanged(UserProxyModel::FilterFlagsUserPresence filterFlagsUserPresence);
    void matchAllFilterFlagsUserAttributeChanged(bool matchAllFilterFlagsUserAttribute);
    void matchAllFilterFlagsUserTypeChanged(bool matchAllFilterFlagsUserType);
    void matchAllFilterFlagsUserPresenceChanged(bool matchAllFilterFlagsUserPresence);
    void excludeSelfChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    // Applies the whole filter to a User already in hand; filterAcceptsRow adds only the lookup
    // from the row.
    bool acceptsUser(const User* user) const;

private:
    QString _filterString;
    // The lower-case words of _filterString, renewed by setFilterString, so that the row test
    // needn't split the text for each user.
    QStringList _filterWords;
    QString _filterSubroomId;
    uint _filterFlagsUserAttribute = 0;
    uint _filterFlagsUserType = 0;
    uint _filterFlagsUserPresence = 0;
    // False at the start, so one matching flag is enough until the switch is set.
    bool _matchAllAttribute = false;
    bool _matchAllType = false;
    bool _matchAllPresence = false;
    bool _excludeSelf = false;
};
