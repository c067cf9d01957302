/*
 * Exercises the company list, its sorted view, one company record and the backend permissions
 * through their signals and log lines. The list is fed whole snapshots, and the expectations show
 * that it works out removals, changes and insertions against what it already holds. The same idea
 * returns for single records: a setter is given a full value and signals just the fields that
 * differ. Several checks depend on signal order, so lambdas append words to a list that is
 * compared as a whole. The log capture is shared between tests, hence the clear before each
 * expected message.
 */
#include <QSignalSpy>
#include <QStringListModel>

#include <gtest/gtest.h>

#include "log_capture.h"
#include "model_tester.h"
#include "roomstate/backend_permissions.h"
#include "roomstate/company.h"
#include "roomstate_test_util.h"

namespace {

CompanyInfo company(const QString& id, const QString& name)
{
    CompanyInfo info;
    info.id = id;
    info.displayName = name;
    return info;
}

TEST(CompanyModelTest, KeepsExactlyTheGivenCompanies)
{
    // The proxy compares names by locale, so the locale is pinned before any sorting. By plain
    // character codes "Beta" (B is 66) would come before "alpha" (a is 97), yet row 0 must be
    // "alpha".
    ScopedLocale locale(QLocale(QLocale::English, QLocale::UnitedStates));
    CompanyModel model;
    ModelTester tester(&model);
    model.updateCompanyList({ company("1", "Beta"), company("2", "alpha") });

    CompanyProxyModel proxy;
    ModelTester proxyTester(&proxy);
    proxy.setSourceModel(&model);
    EXPECT_EQ(proxy.index(0, 0).data().value<Company*>()->displayName(), "alpha");

    QSignalSpy size(&model, &ItemModelBase::sizeChanged);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.updateCompanyList({ company("1", "Beta"), company("2", "alpha") });
    EXPECT_EQ(size.count(), 0);

    QStringList order;
    // Declared after the list the lambdas write to, so it is destroyed first and disconnects them
    // while that list still exists.
    QObject context;
    QObject::connect(&model, &QAbstractItemModel::rowsRemoved, &context, [&] { order << "removed"; });
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, &context, [&] { order << "inserted"; });
    // Against the held ids 1 and 2, id 2 goes, id 3 arrives and id 1 is renamed. The row count
    // runs 2, 1, 2 and still gives one size signal for the call.
    model.updateCompanyList({ company("1", "Gamma"), company("3", "New") });
    EXPECT_EQ(order, QStringList({ "removed", "inserted" }));
    // The spy was already listening during the repeated list above, so a count of one also proves
    // that an identical record emits no data change.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(size.count(), 1);

    model.updateCompanyList({});
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(size.count(), 2);

    LogCapture& logs = LogCapture::instance();
    logs.clear();
    // Even a null source is refused: the proxy logs the message and keeps the model it had.
    proxy.setSourceModel(nullptr);
    EXPECT_EQ(proxy.sourceModel(), &model);
    EXPECT_TRUE(logs.find("CompanyProxyModel only accepts CompanyModel as source").has_value());
    drainEvents();
}

TEST(CompanyTest, FieldByField)
{
    LogCapture& logs = LogCapture::instance();
    Company item(company("1", "A"), nullptr);
    QSignalSpy stock(&item, &Company::stockBrandingDisabledChanged);
    QSignalSpy name(&item, &Company::displayNameChanged);
    // Starts from the current values and alters a single field, so exactly one signal may follow.
    CompanyInfo next = item.info();
    next.hideStockLogo = true;
    item.setCompanyInfo(next);
    EXPECT_EQ(stock.count(), 1);
    EXPECT_EQ(name.count(), 0);
    logs.clear();
    // A record with another id is refused as a whole, so the name stays "A" and the flag set
    // earlier survives in the formatted text below.
    item.setCompanyInfo(company("2", "B"));
    EXPECT_TRUE(logs.find("ids dont match, will not set the info").has_value());
    EXPECT_EQ(item.displayName(), "A");
    EXPECT_EQ(flog::detail::formatValue(item.info()),
        "CompanyInfo{id=1,hideStockLogo=true,showCustomLogoInRoom=false}");
}

TEST(BackendPermissionsTest, SignalsAndReadableNames)
{
    LogCapture& logs = LogCapture::instance();
    BackendPermissions permissions;
    QStringList order;
    QObject context;
    QObject::connect(
        &permissions, &BackendPermissions::userListChanged, &context, [&] { order << "userList"; });
    QObject::connect(
        &permissions, &BackendPermissions::userAdminChanged, &context, [&] { order << "userAdmin"; });
    QObject::connect(
        &permissions, &BackendPermissions::canReadUserNamesChanged, &context, [&] { order << "canRead"; });
    // A default record equals the initial state and therefore emits nothing.
    permissions.update(BackendPermissionsInfo {});
    EXPECT_TRUE(order.isEmpty());
    logs.clear();
    BackendPermissionsInfo info;
    info.userList = true;
    permissions.update(info);
    EXPECT_EQ(order, QStringList({ "userList", "canRead" }));
    EXPECT_EQ(logs.find("userList permission changed")->field("userList"), "yes");
    order.clear();
    info.userList = false;
    info.userAdmin = true;
    // One permission is swapped for the other. Names stay readable throughout, so no "canRead"
    // follows; it must be judged after both fields are applied, or it would flicker off and on.
    permissions.update(info);
    EXPECT_EQ(order, QStringList({ "userList", "userAdmin" }));
}

} // namespace
