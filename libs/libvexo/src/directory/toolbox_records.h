#pragma once

// The room toolbox's shared records: the option type and style enums QML reads, the card and
// option values the toolbox service sends to the models, and the reconciliation of a fresh reply
// with what was held before.

#include <ostream>

#include <QList>
#include <QMap>
#include <QMetaType>
#include <QObject>
#include <QSet>
#include <QString>

namespace ToolboxOptionType {
Q_NAMESPACE
enum class Type : qint32 { Undefined = 0, Button = 1, Radio = 2, Checkbox = 3, Text = 4, Context = 5 };
Q_ENUM_NS(Type)
} // namespace ToolboxOptionType

namespace ToolboxOptionStyle {
Q_NAMESPACE
enum class Style : qint32 { Default = 0, Info = 1, Warning = 2, Danger = 3 };
Q_ENUM_NS(Style)
} // namespace ToolboxOptionStyle

struct ToolboxOptionInfo {
    ToolboxOptionInfo() = default;
    ToolboxOptionInfo(QString id, QString icon, QString text, QString url, ToolboxOptionStyle::Style style,
        bool enabled, bool external, bool checked, ToolboxOptionType::Type type, qint64 sort);

    QString id;
    QString icon;
    QString text;
    QString url;
    ToolboxOptionStyle::Style style = ToolboxOptionStyle::Style::Default;
    bool enabled = false;
    bool external = false;
    bool checked = false;
    ToolboxOptionType::Type type = ToolboxOptionType::Type::Undefined;
    qint64 sort = 0;

    bool operator==(const ToolboxOptionInfo& other) const;
    bool operator!=(const ToolboxOptionInfo& other) const { return !(*this == other); }
};

struct ToolboxCardInfo {
    ToolboxCardInfo() = default;
    ToolboxCardInfo(QString id, QString type, QString icon, QString title, QString description, qint64 sort,
        QMap<QString, ToolboxOptionInfo> options);

    QString id;
    QString type;
    QString icon;
    QString title;
    QString description;
    qint64 sort = 0;
    QMap<QString, ToolboxOptionInfo> options;

    bool operator==(const ToolboxCardInfo& other) const;
    bool operator!=(const ToolboxCardInfo& other) const { return !(*this == other); }
};

// The url is left out: it may carry the action's secret.
std::ostream& operator<<(std::ostream& out, const ToolboxOptionInfo& info);
std::ostream& operator<<(std::ostream& out, const ToolboxCardInfo& info);

namespace toolboxServiceHelpers {

template <typename T> struct CacheChanges {
    QSet<QString> removedIds;
    QList<T> updatedItems;
};

// New and changed records of `fresh` (ascending id) go into the cache and `updatedItems`. With
// `allowRemoval` the cached entries `fresh` lacks are erased and reported in `removedIds`; without
// it (a partial reply) they stay cached, as they stay in the models.
template <typename T>
CacheChanges<T> updateCache(QMap<QString, T>& cache, const QMap<QString, T>& fresh, bool allowRemoval = true)
{
    CacheChanges<T> changes;
    QSet<QString> seen;
    for (const T& record : fresh) {
        seen.insert(record.id);
        const auto cached = cache.constFind(record.id);
        if (cached != cache.constEnd() && *cached == record) {
            continue;
        }
        cache.insert(record.id, record);
        changes.updatedItems.append(record);
    }
    if (!allowRemoval) {
        return changes;
    }
    for (auto it = cache.begin(); it != cache.end();) {
        if (seen.contains(it.value().id)) {
            ++it;
        } else {
            changes.removedIds.insert(it.value().id);
            it = cache.erase(it);
        }
    }
    return changes;
}

} // namespace toolboxServiceHelpers

Q_DECLARE_METATYPE(ToolboxOptionInfo)
Q_DECLARE_METATYPE(ToolboxCardInfo)
