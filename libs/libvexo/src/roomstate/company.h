/*
 * Declares the companies of the logged-in user as QML can use them. Plain CompanyInfo records
 * enter through CompanyModel::updateCompanyList; the model offers Company objects, each wrapping
 * one record and exposing its fields as notifying properties. CompanyProxyModel is layered over a
 * source model to give the sorted view, so the source keeps its own row order.
 */
#pragma once

#include <ostream>

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>

#include "roomstate/item_model_base.h"
#include "roomstate/model_item_list.h"
#include "roomstate/sort_filter_proxy_model_with_size.h"

// One company of the logged-in user with its branding.
struct CompanyInfo {
    QString id;
    QString displayName;
    bool brandingEnabled = false;
    QString logoUrlNormal; // 48-pixel square logo
    QString logoUrlHdpi; // 96-pixel square logo
    bool hideStockLogo = false;
    bool showCustomLogoInRoom = false;
};

// "CompanyInfo{id=..,hideStockLogo=true,showCustomLogoInRoom=false}"
std::ostream& operator<<(std::ostream& out, const CompanyInfo& info);

// Lets a CompanyInfo be carried in a QVariant; the macro needs the complete type, so it has to
// follow the struct.
Q_DECLARE_METATYPE(CompanyInfo)

class Company : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString displayName READ displayName NOTIFY displayNameChanged)
    Q_PROPERTY(bool brandingEnabled READ brandingEnabled NOTIFY brandingEnabledChanged)
    Q_PROPERTY(QString logoUrlNormal READ logoUrlNormal NOTIFY logoUrlNormalChanged)
    Q_PROPERTY(QString logoUrlHdpi READ logoUrlHdpi NOTIFY logoUrlHdpiChanged)
    Q_PROPERTY(bool stockBrandingDisabled READ stockBrandingDisabled NOTIFY stockBrandingDisabledChanged)
    Q_PROPERTY(bool showCustomLogoInRoom READ showCustomLogoInRoom NOTIFY showCustomLogoInRoomChanged)

public:
    // The parent has no default, so every creator has to decide on ownership. It matters because a
    // QML engine may take over a parentless QObject that an invokable method such as
    // CompanyModel::getCompanyById returns.
    Company(const CompanyInfo& info, QObject* parent);
    ~Company() override;

    // The reference points into this object: it must not outlive the company, and it shows later
    // changes to the stored record. Copy the record to keep a snapshot.
    const CompanyInfo& info() const { return _info; }
    QString id() const { return _info.id; }
    QString displayName() const { return _info.displayName; }
    bool brandingEnabled() const { return _info.brandingEnabled; }
    QString logoUrlNormal() const { return _info.logoUrlNormal; }
    QString logoUrlHdpi() const { return _info.logoUrlHdpi; }
    bool stockBrandingDisabled() const { return _info.hideStockLogo; }
    bool showCustomLogoInRoom() const { return _info.showCustomLogoInRoom; }

    // Brings new details to an object that QML may already hold, instead of replacing it. The id
    // property is CONSTANT, so bindings do not read it again; pass a record with the same id.
    void setCompanyInfo(const CompanyInfo& info);

signals:
    void displayNameChanged(QString displayName);
    void brandingEnabledChanged();
    void logoUrlNormalChanged();
    void logoUrlHdpiChanged();
    void stockBrandingDisabledChanged();
    void showCustomLogoInRoomChanged();

private:
    CompanyInfo _info;
};

// "Company{info=CompanyInfo{...}}", "Company{nullptr}"
std::ostream& operator<<(std::ostream& out, const Company* company);

// The companies of the logged-in user, one Company per id.
class CompanyModel : public ItemModelBase {
    Q_OBJECT

public:
    explicit CompanyModel(QObject* parent = nullptr);
    ~CompanyModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    Q_INVOKABLE Company* getCompanyById(QString id);

public slots:
    void updateCompanyList(QList<CompanyInfo> companyInfos);

private slots:
    // Takes no arguments, so that displayNameChanged, which carries the name, and the
    // parameterless change signals of Company can all be connected to it.
    void onItemDataChanged();

private:
    ModelItemList<Company*> _companies;
};

// The companies sorted by display name.
class CompanyProxyModel : public SortFilterProxyModelWithSize {
    Q_OBJECT

public:
    explicit CompanyProxyModel(QObject* parent = nullptr);

    void setSourceModel(QAbstractItemModel* model) override;

protected:
    // Both indexes belong to the source model, not to this proxy, so their rows must not be used
    // as sorted positions.
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
};
