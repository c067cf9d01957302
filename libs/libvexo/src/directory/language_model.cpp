/*
 * Keeps a list of language codes in step with a set handed in as a whole, and orders those codes
 * by translated name for display. An update is split into removals and additions, so codes found
 * in both the old and the new set are left untouched. The proxy reads plain codes from its source
 * through the display role and translates them only while comparing. Once a second model is set,
 * membership in it outranks the name.
 */
#include "directory/language_model.h"

#include <QCoreApplication>

#include "core/flog.h"

LanguageModel::LanguageModel(QObject* parent)
    : ItemModelBase(QStringLiteral("language"), parent)
    , _languages(this)
{
}

LanguageModel::~LanguageModel() = default;

int LanguageModel::rowCount(const QModelIndex& parent) const
{
    return _languages.rowCount(parent);
}

QVariant LanguageModel::data(const QModelIndex& index, int role) const
{
    // The row is also checked against the list size, because at() below requires a valid position
    // and an index may be older than the last removal.
    if (index.row() < 0 || index.column() < 0 || !index.model() || index.row() >= _languages.size()) {
        return {};
    }
    // The code under every text role; the roles whose values have other types (size hint, font,
    // alignment, colours, check state) stay empty, as views expect.
    switch (role) {
    case Qt::SizeHintRole:
    case Qt::FontRole:
    case Qt::TextAlignmentRole:
    case Qt::BackgroundRole:
    case Qt::ForegroundRole:
    case Qt::CheckStateRole:
    case Qt::DecorationRole:
        return {};
    default:
        break;
    }
    return _languages.items().at(index.row());
}

void LanguageModel::updateLanguages(QSet<QString> languages)
{
    const int before = _languages.size();
    // Removals are collected first and applied later, since takeItem() changes the very list this
    // loop walks.
    QSet<QString> removed;
    for (const QString& held : _languages.items()) {
        if (!languages.contains(held)) {
            removed.insert(held);
        }
    }
    QList<QString> added;
    for (const QString& language : languages) {
        if (!_languages.contains(language)) {
            added.append(language);
        }
    }
    for (const QString& language : removed) {
        _languages.takeItem(language);
    }
    if (!added.isEmpty()) {
        // The code serves as its own id, which is why contains() and takeItem() can be called with
        // it.
        const int count = _languages.addItems(added, [](QString code) { return code; });
        if (count != added.size()) {
            FLOG_ERROR << "addItems failed" << flog::objField(this)
                       << flog::field("newLanguages", languages.size()) << flog::field("addedCount", count);
        }
    }
    // Only the count matters here: going from {de-DE, fr-FR} to {de-DE, it-IT} swaps a row but
    // stays at 2, so no signal is sent.
    if (_languages.size() != before) {
        emit sizeChanged();
    }
}

LanguageProxyModel::LanguageProxyModel(QObject* parent)
    : SortFilterProxyModelWithSize(parent)
    , _displayName(&LanguageProxyModel::displayName)
{
}

LanguageProxyModel::~LanguageProxyModel() = default;

QString LanguageProxyModel::displayName(const QString& code)
{
    const QByteArray key = "tr_" + code.toUtf8();
    const QString name = QCoreApplication::translate("language", key.constData());
    // translate() hands back the key itself when it finds no translation, so equality marks a
    // missing entry.
    if (name == QString::fromUtf8(key)) {
        FLOG_WARNING << "unknown entry in language model" << flog::field("languageCode", code);
        return code;
    }
    return name;
}

void LanguageProxyModel::setSourceModel(QAbstractItemModel* source)
{
    if (source && !qobject_cast<LanguageModel*>(source)) {
        FLOG_ERROR << "LanguageProxyModel only accepts LanguageModel as source" << flog::objField(this);
        return;
    }
    QSortFilterProxyModel::setSourceModel(source);
}

void LanguageProxyModel::setAvailableLanguagesModel(LanguageModel* model)
{
    _availableLanguages = model;
    setDynamicSortFilter(model == nullptr);
}

bool LanguageProxyModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const QString a = sourceModel()->data(left, Qt::DisplayRole).toString();
    const QString b = sourceModel()->data(right, Qt::DisplayRole).toString();
    if (_availableLanguages) {
        const bool aAvailable = _availableLanguages->contains(a);
        // Decides only when exactly one code is available; if both or neither are, the names
        // decide.
        if (aAvailable != _availableLanguages->contains(b)) {
            return aAvailable;
        }
    }
    return QString::compare(_displayName(a), _displayName(b), Qt::CaseSensitive) < 0;
}
