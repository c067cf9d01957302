#pragma once

#include <QString>

#include "roomstate/item_model_base.h"
#include "roomstate/model_item_list.h"
#include "roomstate/sort_filter_proxy_model_with_size.h"

// One language that occurred in the chat.
struct ChatLanguage {
    QString code;
    QString name;
    bool translation = false;
};

// The languages of the chat since the last clear, one row per code in order of arrival.
class ChatLanguageModel : public ItemModelBase {
    Q_OBJECT
    Q_PROPERTY(
        QString firstAvailableLanguage READ firstAvailableLanguage NOTIFY firstAvailableLanguageChanged)

public:
    enum Roles {
        LanguageCodeRole = Qt::UserRole + 1,
        LanguageNameRole = Qt::UserRole + 2,
        TranslationRole = Qt::UserRole + 3
    };

    explicit ChatLanguageModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString firstAvailableLanguage() const { return _firstAvailableLanguage; }
    Q_INVOKABLE QString getLanguageName(QString code) const;

    // The language's own name for the built-in codes, else the code.
    static QString displayName(const QString& code);

signals:
    void firstAvailableLanguageChanged();

public slots:
    void addLanguage(QString language, bool translation);
    void clearLanguages();

private:
    void updateFirstAvailableLanguage();

    ModelItemList<ChatLanguage> _languages;
    QString _firstAvailableLanguage;
};

// The collected languages sorted by display name.
class ChatLanguageProxyModel : public SortFilterProxyModelWithSize {
    Q_OBJECT

public:
    explicit ChatLanguageProxyModel(QObject* parent = nullptr);
};
