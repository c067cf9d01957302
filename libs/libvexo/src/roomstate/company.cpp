/*
 * Keeps the list of companies in step with complete lists handed to updateCompanyList, and sorts
 * it by name for display. Known companies are updated in place through setCompanyInfo, new ones
 * are created, and those absent from the list are removed. A Company emits a signal for each
 * property that changed; the model listens to the display name and refreshes the row. The proxy
 * depends on CompanyModel, since its comparison reads Company objects from the rows.
 */
#include "roomstate/company.h"

#include <QSet>

#include "core/flog.h"
#include "roomstate/log_fields.h"

std::ostream& operator<<(std::ostream& out, const CompanyInfo& info)
{
    // The name, the logo addresses and the branding flag are left out of the log form.
    return out << "CompanyInfo{id=" << info.id << ",hideStockLogo=" << (info.hideStockLogo ? "true" : "false")
               << ",showCustomLogoInRoom=" << (info.showCustomLogoInRoom ? "true" : "false") << "}";
}

std::ostream& operator<<(std::ostream& out, const Company* company)
{
    out << "Company{";
    if (company) {
        out << "info=" << company->info();
    } else {
        out << "nullptr";
    }
    return out << "}";
}

Company::Company(const CompanyInfo& info, QObject* parent)
    : QObject(parent)
    , _info(info)
{
    FLOG_DEBUG << "created company" << printedField("obj", this) << printedField("company", _info);
}

Company::~Company()
{
    FLOG_DEBUG << "destroying company" << printedField("obj", this);
}

void Company::setCompanyInfo(const CompanyInfo& info)
{
    // The id is the key under which the model lists this object, so it must stay the same for the
    // object's lifetime.
    if (info.id != _info.id) {
        FLOG_WARNING << "ids dont match, will not set the info" << printedField("obj", this)
                     << printedField("companyInfo", _info) << printedField("newCompanyInfo", info);
        return;
    }
    // Each field is stored before its own signal, but the fields below still hold their old values
    // at that moment. A slot on displayNameChanged should not count on the new branding or logo
    // values yet.
    if (info.displayName != _info.displayName) {
        _info.displayName = info.displayName;
        emit displayNameChanged(_info.displayName);
    }
    if (info.brandingEnabled != _info.brandingEnabled) {
        _info.brandingEnabled = info.brandingEnabled;
        emit brandingEnabledChanged();
    }
    if (info.logoUrlNormal != _info.logoUrlNormal) {
        _info.logoUrlNormal = info.logoUrlNormal;
        emit logoUrlNormalChanged();
    }
    if (info.logoUrlHdpi != _info.logoUrlHdpi) {
        _info.logoUrlHdpi = info.logoUrlHdpi;
        emit logoUrlHdpiChanged();
    }
    if (info.hideStockLogo != _info.hideStockLogo) {
        _info.hideStockLogo = info.hideStockLogo;
        emit stockBrandingDisabledChanged();
    }
    if (info.showCustomLogoInRoom != _info.showCustomLogoInRoom) {
        _info.showCustomLogoInRoom = info.showCustomLogoInRoom;
        emit showCustomLogoInRoomChanged();
    }
}

CompanyModel::CompanyModel(QObject* parent)
    : ItemModelBase(QStringLiteral("company"), parent)
    , _companies(this)
{
}

// The companies are created with the model as QObject parent, which deletes the ones that remain.
CompanyModel::~CompanyModel() = default;

int CompanyModel::rowCount(const QModelIndex& parent) const
{
    return _companies.rowCount(parent);
}

QVariant CompanyModel::data(const QModelIndex& index, int) const
{
    return _companies.itemData(index);
}

Company* CompanyModel::getCompanyById(QString id)
{
    return _companies.getItemById(id);
}

void CompanyModel::updateCompanyList(QList<CompanyInfo> companyInfos)
{
    QSet<QString> seen;
    QList<Company*> created;
    for (const CompanyInfo& info : companyInfos) {
        seen.insert(info.id);
        if (Company* known = _companies.getItemById(info.id)) {
            // The object stays the same, so pointers and bindings held elsewhere survive an
            // update.
            known->setCompanyInfo(info);
            continue;
        }
        auto* company = new Company(info, this);
        // The other properties have their own signals on Company and do not refresh the row.
        connect(company, &Company::displayNameChanged, this, &CompanyModel::onItemDataChanged);
        created.append(company);
    }
    // The ids are gathered before anything is taken out, because removing entries would disturb
    // the iteration over the index.
    QStringList stale;
    for (auto it = _companies.index().cbegin(); it != _companies.index().cend(); ++it) {
        if (!seen.contains(it.key())) {
            stale.append(it.key());
        }
    }
    for (Company* company : _companies.takeItems(stale)) {
        // The object lives on until the event loop deletes it; without this a late name change
        // would still reach the model for a row that is gone.
        disconnect(company, nullptr, this, nullptr);
        company->deleteLater();
    }
    _companies.addItems(created, [](Company* c) { return c->id(); });
    // Signals when rows came or went, even if the count ends up equal, as when one company
    // replaces another.
    if (!created.isEmpty() || !stale.isEmpty()) {
        emit sizeChanged();
    }
}

void CompanyModel::onItemDataChanged()
{
    // sender() is set only while a signal is being delivered, so a direct call ends here without
    // effect.
    auto* company = qobject_cast<Company*>(sender());
    if (!company) {
        return;
    }
    _companies.notifyItemChanged(company->id());
}

CompanyProxyModel::CompanyProxyModel(QObject* parent)
    : SortFilterProxyModelWithSize(parent)
{
}

void CompanyProxyModel::setSourceModel(QAbstractItemModel* model)
{
    // The cast also fails for nullptr, so a source once set stays in place and cannot be cleared
    // this way.
    if (!qobject_cast<CompanyModel*>(model)) {
        FLOG_ERROR << "CompanyProxyModel only accepts CompanyModel as source" << flog::objField(this);
        return;
    }
    SortFilterProxyModelWithSize::setSourceModel(model);
}

bool CompanyProxyModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const auto* l = qobject_cast<const Company*>(left.data(Qt::DisplayRole).value<QObject*>());
    const auto* r = qobject_cast<const Company*>(right.data(Qt::DisplayRole).value<QObject*>());
    if (!l || !r) {
        // False in both directions makes the two rows count as equal, which keeps the ordering
        // consistent for the sort.
        return false;
    }
    // Compares by the rules of the user's locale, so accented letters sort where the reader
    // expects them and not by code point.
    return QString::localeAwareCompare(l->displayName(), r->displayName()) < 0;
}
