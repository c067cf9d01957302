// The application object's update control against an HTTPS update server on the deployment's
// update port: the check started by the state machine downloads the newer build, the view offers
// it, and starting the update runs the updater with the client's command line and shuts down.

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include "app.h"
#include "base/certificates.h"
#include "core/buildinfo.h"
#include "core/deployment.h"
#include "https_test_server.h"
#include "log_capture.h"
#include "client_test_support.h"

namespace {

// The update server with a build above ours, and a recording updater where the update control
// looks for it.
class AppUpdate : public ::testing::Test {
protected:
    void SetUp() override
    {
        try {
            server = std::make_unique<testhttps::HttpsTestServer>(
                testhttps::HttpsTestServer::Certificate::Server, static_cast<quint16>(deployment::updatePort()));
        } catch (const std::exception& e) {
            FAIL() << e.what() << " (KORVANTA_UPDATE_PORT)";
        }
        const QByteArray setup(4096, 'x');
        const QJsonObject item { { "os", "linux" }, { "env", buildinfo::environment() },
            { "build", QString::number(buildinfo::buildNumber() + 1) },
            { "sha256", QString::fromLatin1(QCryptographicHash::hash(setup, QCryptographicHash::Sha256).toHex()) },
            { "download_url", server->url(QStringLiteral("/files/setup.bin")).toString() },
            { "version", "99.0.0" } };
        server->serveFile("/stable/linux/version.info",
            QJsonDocument(QJsonObject { { "versions", QJsonArray { item } } }).toJson());
        server->serveFile("/files/setup.bin", setup);

        ASSERT_TRUE(folder.isValid());
        record = folder.filePath(QStringLiteral("arguments.txt"));
        QFile updater(folder.filePath(QStringLiteral("updater")));
        ASSERT_TRUE(updater.open(QIODevice::WriteOnly));
        updater.write(("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + record + ".part'\nmv '"
            + record + ".part' '" + record + "'\n")
                          .toUtf8());
        updater.close();
        ASSERT_TRUE(
            updater.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        App::setUpdaterFolderForTesting(folder.path());
        certificates::initialize();
    }

    void TearDown() override
    {
        App::setUpdaterFolderForTesting(QString());
        AppCore::releaseRunningInstance();
    }

    std::unique_ptr<testhttps::HttpsTestServer> server;
    QTemporaryDir folder;
    QString record;
};

// Run with --autoacceptwelcome --bypasssettings and no update switch.
TEST_F(AppUpdate, TheLaunchCheckDownloadsAndStartingTheUpdateShutsDown)
{
    LogCapture::instance().clear();
    auto app = std::make_unique<App>(testApplication());
    EXPECT_TRUE(app->updatesAllowed());
    ASSERT_TRUE(spinUntil([&] { return app->updateStatus() == Updater::Status::UpdateReady; }))
        << "status " << static_cast<int>(app->updateStatus());
    EXPECT_EQ(app->appState()->state(), AppState::StateUpdateCheck);
    EXPECT_TRUE(spinUntil([&] { return app->appState()->viewState() == AppState::UpdateAvailable; }));
    EXPECT_EQ(server->requests("GET", "/stable/linux/version.info").size(), 1);

    app->startUpdateProcess();
    ASSERT_TRUE(spinUntil([&] { return QFile::exists(record); }));
    QFile arguments(record);
    ASSERT_TRUE(arguments.open(QIODevice::ReadOnly));
    const QStringList recorded = QString::fromUtf8(arguments.readAll()).split('\n', Qt::SkipEmptyParts);
    ASSERT_GE(recorded.size(), 3);
    EXPECT_TRUE(recorded[0].startsWith("--setup="));
    EXPECT_TRUE(recorded.contains(QCoreApplication::applicationFilePath()));

    EXPECT_TRUE(spinUntil([&] { return app->updateStatus() == Updater::Status::Started; }));
    EXPECT_TRUE(spinUntil(
        [] { return !LogCapture::instance().withMessage("Application shutting down due to update starting").empty(); }));
    EXPECT_FALSE(LogCapture::instance().withMessage("client shutdown initiated").empty());
    EXPECT_TRUE(waitForServiceWorkersGone());
    app.reset();
}

// After the launch check, dropped here, a check started by an outdated version outside the
// update-check state finds the build but does not download it.
TEST_F(AppUpdate, ACheckOutsideTheUpdateCheckStateDoesNotDownload)
{
    auto app = std::make_unique<App>(testApplication());
    ASSERT_TRUE(spinUntil([&] { return app->updateStatus() == Updater::Status::UpdateReady; }));
    app->stopUpdater();
    ASSERT_TRUE(spinUntil([&] { return app->appState()->state() == AppState::StateLogin; }));
    EXPECT_TRUE(AppState::updateCheckFinished());
    EXPECT_EQ(app->updater(), nullptr);
    server->clearRequests();

    app->clientService()->setErrorCode(ServiceError::Code::VersionOutdated);
    ASSERT_TRUE(spinUntil([&] { return app->updateStatus() == Updater::Status::UpdateAvailable; }));
    EXPECT_EQ(server->requests("GET", "/stable/linux/version.info").size(), 1);
    EXPECT_TRUE(server->requests("GET", "/files/setup.bin").isEmpty());
    EXPECT_EQ(app->updateStatus(), Updater::Status::UpdateAvailable);

    LogCapture::instance().clear();
    app->shutdown();
    EXPECT_TRUE(waitForServiceWorkersGone());
    app.reset();
}

} // namespace
