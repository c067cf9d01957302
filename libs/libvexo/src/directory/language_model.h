#pragma once

// Language codes (language-REGION) as a list model replaced wholesale from a set, and the view that
// sorts them by display name, optionally with the codes of a second model first.

#include <functional>

#include <QPointer>
#include <QSet>
#include <QString>

#include "roomstate/item_model_base.h"
#include "roomstate/model_item_list.h"
#include "roomstate/sort_filter_proxy_model_with_size.h"

class LanguageModel : public ItemModelBase {
    Q_OBJECT

public:
    explicit LanguageModel(QObject* parent);
    ~LanguageModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    Q_INVOKABLE bool contains(QString language) const { return _languages.contains(language); }
    const QList<QString>& languages() const { return _languages.items(); }

public slots:
    void updateLanguages(QSet<QString> languages);

private:
    ModelItemList<QString> _languages;
};

class LanguageProxyModel : public SortFilterProxyModelWithSize {
    Q_OBJECT

public:
    explicit LanguageProxyModel(QObject* parent = nullptr);
    ~LanguageProxyModel() override;

    // Only a LanguageModel (or none); anything else is refused with an error record.
    void setSourceModel(QAbstractItemModel* source) override;
    // Its codes sort first; while set, the proxy re-sorts only when told to.
    void setAvailableLanguagesModel(LanguageModel* model);

    // "tr_" + code in the translation context "language"; the code itself without a translation.
    static QString displayName(const QString& code);

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    std::function<QString(const QString&)> _displayName;
    QPointer<LanguageModel> _availableLanguages;
};
