// The QA checker inside the real application object: a window base with the checker on and two
// buttons that have neither text nor tool tip. Both issues come in one check, and the burst gives
// exactly one screenshot of the window in the screenshots folder, taken through App.systemUtilities.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QQuickWindow>
#include <QTemporaryDir>

#include "app.h"
#include "client_test_support.h"
#include "core/flog.h"
#include "core/utils.h"
#include "log_capture.h"

namespace {

const char* const mainDocument = R"(
import QtQuick
import Quintel
import Quintel.Controls
import qtvexo

QuintelWindowBase {
    width: 320
    height: 200
    visible: true
    title: "QA screenshot"
    Component.onCompleted: {
        quintelQA.updateRate = 40
        QuintelDebug.runQuintelQA = true
    }
    Column {
        Button { width: 80; height: 30 }
        Button { width: 80; height: 30 }
    }
}
)";

QStringList screenshots()
{
    return QDir(utils::screenshotsPath()).entryList({ QStringLiteral("*.png") }, QDir::Files);
}

int countContaining(const std::vector<std::string>& messages, const std::string& part)
{
    int count = 0;
    for (const std::string& message : messages)
        count += message.find(part) != std::string::npos ? 1 : 0;
    return count;
}

// The test runs with --autoacceptwelcome --noupdate --bypasssettings --allowmultiple --skipportcheck.
TEST(QuintelQAScreenshot, OneScreenshotPerBurstOfIssues)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile main(folder.filePath(QStringLiteral("Main.qml")));
    ASSERT_TRUE(main.open(QIODevice::WriteOnly));
    main.write(mainDocument);
    main.close();
    ASSERT_TRUE(screenshots().isEmpty());

    // The checker's console lines reach the log, as in the client.
    flog::installQtMessageHandler();
    App::setMainQmlUrlForTesting(QUrl::fromLocalFile(main.fileName()));
    LogCapture::instance().clear();
    auto app = std::make_unique<App>(testApplication());
    ASSERT_EQ(app->engine().rootObjects().size(), 1);
    auto* window = qobject_cast<QQuickWindow*>(app->engine().rootObjects().first());
    ASSERT_NE(window, nullptr);

    ASSERT_TRUE(spinUntil([] { return !screenshots().isEmpty(); }));

    const auto messages = LogCapture::instance().messages();
    EXPECT_EQ(countContaining(messages, ">>> QuintelQA collected a new issue: button"), 2);
    EXPECT_EQ(LogCapture::instance().withMessage("screenshot taken").size(), 1u);
    EXPECT_EQ(countContaining(messages, "QA screenshot not taken"), 0);
    const QStringList taken = screenshots();
    ASSERT_EQ(taken.size(), 1) << taken.join(QLatin1Char(' ')).toStdString();

    // The picture is the window's.
    const QImage image(QDir(utils::screenshotsPath()).filePath(taken.first()));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), window->size() * window->devicePixelRatio());

    LogCapture::instance().clear();
    app->shutdown();
    EXPECT_TRUE(waitForServiceWorkersGone());
    App::setMainQmlUrlForTesting(QUrl());
}

} // namespace
