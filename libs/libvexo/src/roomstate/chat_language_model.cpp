/*
 * Collects the languages that occur in the chat and offers them to views, with the first one as a
 * separate property. addLanguage turns a code into a row with its display name and keeps one row
 * per code; clearLanguages empties the list. Both end in updateFirstAvailableLanguage, which reads
 * row 0 back through data() and signals a change. The proxy at the end presents the same rows in
 * sorted order.
 */
#include "roomstate/chat_language_model.h"

#include <QHash>

ChatLanguageModel::ChatLanguageModel(QObject* parent)
    : ItemModelBase(QStringLiteral("language"), parent)
    , _languages(this)
{
}

QString ChatLanguageModel::displayName(const QString& code)
{
    static const QHash<QString, QString> names = {
        { QStringLiteral("en"), QStringLiteral("English") },
        { QStringLiteral("de"), QStringLiteral("Deutsch") },
        { QStringLiteral("cs"), QString::fromUtf8("Čeština") },
        { QStringLiteral("el"), QString::fromUtf8("Ελληνικά") },
        { QStringLiteral("es"), QString::fromUtf8("Español") },
        { QStringLiteral("fr"), QString::fromUtf8("Français") },
        { QStringLiteral("it"), QStringLiteral("Italiano") },
        { QStringLiteral("ru"), QStringLiteral("Russian") },
        { QStringLiteral("tr"), QString::fromUtf8("Türkçe") },
    };
    return names.value(code, code);
}

int ChatLanguageModel::rowCount(const QModelIndex& parent) const
{
    return _languages.rowCount(parent);
}

QVariant ChatLanguageModel::data(const QModelIndex& index, int role) const
{
    // An index can outlive its row after a clear, so the row is checked against the current size
    // before at() is used.
    if (!index.isValid() || index.row() < 0 || index.row() >= _languages.size()) {
        return {};
    }
    const ChatLanguage& language = _languages.items().at(index.row());
    // LanguageNameRole has no case of its own: it lies above Qt::UserRole and gets the name
    // through the default branch.
    switch (role) {
    case LanguageCodeRole:
        return language.code;
    case TranslationRole:
        return language.translation;
    case Qt::DisplayRole:
    case Qt::EditRole:
        return language.name;
    default:
        // Qt's own item roles (size hint, font, alignment, ...) carry nothing here: views would
        // misread the name as their value.
        return role >= Qt::UserRole ? QVariant(language.name) : QVariant();
    }
}

QHash<int, QByteArray> ChatLanguageModel::roleNames() const
{
    QHash<int, QByteArray> roles = ItemModelBase::roleNames();
    roles.insert(LanguageCodeRole, "languageCode");
    roles.insert(LanguageNameRole, "languageName");
    roles.insert(TranslationRole, "translation");
    return roles;
}

QString ChatLanguageModel::getLanguageName(QString code) const
{
    // Unlike displayName, an unknown code gives an empty string here, not the code itself.
    return _languages.contains(code) ? _languages.getItemById(code).name : QString();
}

void ChatLanguageModel::addLanguage(QString language, bool translation)
{
    if (language.isEmpty()) {
        return;
    }
    const int before = _languages.size();
    _languages.addItem(ChatLanguage { language, displayName(language), translation }, language);
    if (_languages.size() != before) {
        emit sizeChanged();
    }
    // Once a first language is set, later additions leave it alone until clearLanguages.
    if (_firstAvailableLanguage.isEmpty()) {
        updateFirstAvailableLanguage();
    }
}

void ChatLanguageModel::clearLanguages()
{
    if (!_languages.takeAllItems().isEmpty()) {
        emit sizeChanged();
    }
    updateFirstAvailableLanguage();
}

void ChatLanguageModel::updateFirstAvailableLanguage()
{
    // With no rows data() returns an empty QVariant, so first becomes an empty string and the
    // property is reset after a clear.
    const QString first = data(index(0, 0), LanguageCodeRole).toString();
    if (first == _firstAvailableLanguage) {
        return;
    }
    _firstAvailableLanguage = first;
    emit firstAvailableLanguageChanged();
}

ChatLanguageProxyModel::ChatLanguageProxyModel(QObject* parent)
    : SortFilterProxyModelWithSize(parent)
{
    // Languages arrive one at a time, so the proxy must keep sorting rows as they are inserted or
    // changed.
    setDynamicSortFilter(true);
    sort(0, Qt::AscendingOrder);
}
