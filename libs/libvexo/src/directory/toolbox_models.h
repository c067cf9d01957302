/*
 * Carries toolbox state from plain records to QML views. updateCards and updateOptions bring
 * records in; the objects keep the last accepted record, their getters read from it, and their
 * change signals drive both property bindings and the models' row reports. The models are the
 * parents of the objects, so a pointer from getCard, getOption or firstButton must not be kept
 * past the item's removal, after which the event loop frees it.
 */
#pragma once

// The room toolbox as QML shows it: option and card objects updated in place, their list models and
// the proxies that order them by sort key and filter options by type.

#include <QList>
#include <QSet>
#include <QString>

#include "directory/toolbox_records.h"
#include "roomstate/item_model_base.h"
#include "roomstate/model_item_list.h"
#include "roomstate/sort_filter_proxy_model_with_size.h"

// One option as a QObject around its record. The id stays fixed for the object's life, while the
// other fields change through update.
class ToolboxOption : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString icon READ icon NOTIFY iconChanged)
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    Q_PROPERTY(QString url READ url NOTIFY urlChanged)
    Q_PROPERTY(ToolboxOptionStyle::Style style READ style NOTIFY styleChanged)
    Q_PROPERTY(bool enabled READ enabled NOTIFY enabledChanged)
    Q_PROPERTY(bool external READ external NOTIFY externalChanged)
    Q_PROPERTY(bool checked READ checked NOTIFY checkedChanged)
    Q_PROPERTY(ToolboxOptionType::Type type READ type NOTIFY typeChanged)

public:
    ToolboxOption(const ToolboxOptionInfo& info, QObject* parent);

    QString id() const { return _info.id; }
    QString icon() const { return _info.icon; }
    QString text() const { return _info.text; }
    QString url() const { return _info.url; }
    ToolboxOptionStyle::Style style() const { return _info.style; }
    bool enabled() const { return _info.enabled; }
    bool external() const { return _info.external; }
    bool checked() const { return _info.checked; }
    ToolboxOptionType::Type type() const { return _info.type; }
    // Not a property: the proxies and ToolboxCard::updateFirstButton do the ordering in C++, and
    // QML sees the result.
    qint64 sort() const { return _info.sort; }

    void update(const ToolboxOptionInfo& info);

signals:
    void iconChanged();
    void textChanged();
    void urlChanged();
    void styleChanged();
    void enabledChanged();
    void externalChanged();
    void checkedChanged();
    void typeChanged();
    void sortChanged();

private:
    ToolboxOptionInfo _info;
};

// List model whose rows are option pointers. It serves the moderator controls and also, one
// instance per card, the options of a card.
class ToolboxOptionModel : public ItemModelBase {
    Q_OBJECT

public:
    explicit ToolboxOptionModel(QObject* parent);
    ~ToolboxOptionModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    ToolboxOption* getOption(const QString& id) const { return _options.getItemById(id); }
    const QList<ToolboxOption*>& options() const { return _options.items(); }

public slots:
    void updateOptions(QList<ToolboxOptionInfo> options);
    void removeOptions(QSet<QString> optionIds);

private slots:
    // Finds its row through sender(), so it has an effect only when an option's signal calls it.
    void itemDataChanged();

private:
    ModelItemList<ToolboxOption*> _options;
};

// One card with its own option model. _info and _optionModel hold the same options in two forms,
// so update has to change both together.
class ToolboxCard : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString type READ type NOTIFY typeChanged)
    Q_PROPERTY(QString icon READ icon NOTIFY iconChanged)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(QString description READ description NOTIFY descriptionChanged)
    Q_PROPERTY(ToolboxOption* firstButton READ firstButton NOTIFY firstButtonChanged)
    Q_PROPERTY(ToolboxOptionModel* optionModel READ optionModel CONSTANT)

public:
    ToolboxCard(const ToolboxCardInfo& info, QObject* parent);

    QString id() const { return _info.id; }
    QString type() const { return _info.type; }
    QString icon() const { return _info.icon; }
    QString title() const { return _info.title; }
    QString description() const { return _info.description; }
    qint64 sort() const { return _info.sort; }
    ToolboxOption* firstButton() const { return _firstButton; }
    ToolboxOptionModel* optionModel() { return &_optionModel; }

    void update(const ToolboxCardInfo& info);
    // Has to follow a change to the options; it reads the ids from _info.options and the objects
    // from _optionModel.
    void updateFirstButton();

signals:
    void typeChanged();
    void iconChanged();
    void titleChanged();
    void descriptionChanged();
    void sortChanged();
    void firstButtonChanged();

private:
    ToolboxCardInfo _info;
    // A member, so it lives and dies with the card and needs no parent; its options are its
    // children and go with it.
    ToolboxOptionModel _optionModel { nullptr };
    // Borrowed from _optionModel, and null while the card has no Button option. updateFirstButton
    // is the one place that sets it.
    ToolboxOption* _firstButton = nullptr;
};

// Changes to a card's own fields show up here as changed rows, while changes to its options stay
// in that card's option model.
class ToolboxCardModel : public ItemModelBase {
    Q_OBJECT

public:
    explicit ToolboxCardModel(QObject* parent);
    ~ToolboxCardModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    ToolboxCard* getCard(const QString& id) const { return _cards.getItemById(id); }
    const QList<ToolboxCard*>& cards() const { return _cards.items(); }

public slots:
    void updateCards(QList<ToolboxCardInfo> cards);
    void removeCards(QSet<QString> cardIds);

private slots:
    void itemDataChanged();

private:
    ModelItemList<ToolboxCard*> _cards;
};

class ToolboxCardProxyModel : public SortFilterProxyModelWithSize {
    Q_OBJECT

public:
    explicit ToolboxCardProxyModel(QObject* parent = nullptr);
    void setSourceModel(QAbstractItemModel* model) override;

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
};

// Can narrow a shared model to one type of option, so several views may put proxies with different
// filter types over the same source.
class ToolboxOptionProxyModel : public SortFilterProxyModelWithSize {
    Q_OBJECT
    Q_PROPERTY(
        ToolboxOptionType::Type filterType READ filterType WRITE setFilterType NOTIFY filterTypeChanged)

public:
    explicit ToolboxOptionProxyModel(QObject* parent = nullptr);
    void setSourceModel(QAbstractItemModel* model) override;

    ToolboxOptionType::Type filterType() const { return _filterType; }
    void setFilterType(ToolboxOptionType::Type type);

signals:
    void filterTypeChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    // Undefined turns the filter off, so a new proxy shows options of every type.
    ToolboxOptionType::Type _filterType = ToolboxOptionType::Type::Undefined;
};
