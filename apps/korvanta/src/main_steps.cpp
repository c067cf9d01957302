/*
 * Implements the steps main() runs around the application object. Environment, resources and Qt
 * defaults are set first and live on as process-wide state, since no application object exists yet
 * to hold them. The body then runs inside one guard that maps exception types to a message and a
 * return value. By the time a message is shown, unwinding may already have destroyed the
 * application object, which is why the display helper can build a temporary one.
 */
#include "main_steps.h"

#include <cstdio>

#include <QApplication>
#include <QColorSpace>
#include <QQuickWindow>
#include <QSurfaceFormat>

#include "base/error.h"
#include "base/message_box.h"
#include "core/buildinfo.h"
#include "core/flog.h"
#include "core/utils.h"
#include "segmentation/resources.h"

namespace mainSteps {

StartupSwitches readSwitches(const QStringList& arguments)
{
    const auto given
        = [&](const char* name) { return arguments.contains(QStringLiteral("--") + QLatin1String(name)); };
    StartupSwitches switches;
    // Either source switches the option on, so an argument cannot turn off what the environment
    // has set.
    switches.console = given("console") || utils::isEnvFlagSet("QTVEXO_CONSOLE");
    switches.verbose = given("verbose") || utils::isEnvFlagSet("QTVEXO_VERBOSE");
    switches.nostdout = given("nostdout") || utils::isEnvFlagSet("QTVEXO_NO_STDOUT");
    switches.nocolor = given("nocolor");
    return switches;
}

void setQtEnvironment()
{
    qputenv("QV4_JS_MAX_STACK_SIZE", QByteArray::number(16 * 1024 * 1024));
    qputenv("QT_QUICK_FLICKABLE_WHEEL_DECELERATION", "5000");
    qputenv("QML_DISABLE_DISK_CACHE", "1");
}

void prepareProcess()
{
    setQtEnvironment();
    vexo::initResources();
}

void setApplicationDefaults()
{
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setColorSpace(QColorSpace::SRgb);
    QSurfaceFormat::setDefaultFormat(format);
    QQuickWindow::setDefaultAlphaBuffer(true);

    // QSettings and QStandardPaths build their locations from these names, so changing one moves
    // the place where data stored through them is looked for.
    QCoreApplication::setApplicationName(buildinfo::productName());
    QCoreApplication::setApplicationVersion(buildinfo::version());
    QCoreApplication::setOrganizationDomain(buildinfo::organizationDomain());
    QCoreApplication::setOrganizationName(buildinfo::companyName());
}

int runGuarded(const std::function<int()>& body, const ShowMessage& showMessage)
{
    // The first matching handler wins, so std::exception, the most general type here, has to stay
    // last.
    try {
        return body();
    } catch (const error::Error& e) {
        FLOG_CRITICAL << "runtime error in main" << flog::field("error", e.what());
        showMessage(e.title(), e.text());
        // An exit status keeps only the low eight bits, so -2 is seen outside as 254 and the -1
        // below as 255.
        return -2;
    } catch (const AppQuietlyQuitException&) {
        FLOG_INFO << "quitting, another instance is the main instance";
        return 0;
    } catch (const flog::exception& e) {
        const std::string message = e.what();
        FLOG_CRITICAL << e;
        showMessage(QStringLiteral("Critical Failure"),
            QStringLiteral("An unexpected critical failure occured. Please supply the logfiles to korvanta "
                           "support.\n\nError description: ")
                + QString::fromStdString(message));
        return -1;
    } catch (const std::exception& e) {
        FLOG_CRITICAL << "exception in main" << flog::field("error", e.what())
                      << flog::field("exception_type", "std::exception");
        showMessage(QStringLiteral("Error"), QString::fromUtf8(e.what()));
        return -1;
    }
}

bool canShowMessageWithoutApplication(const QString& platformName)
{
    // The name must be exactly "xcb", while any name beginning with "wayland" passes, such as
    // "wayland-egl". An empty name, left when the failure came before the platform was known, ends
    // in false.
    if (platformName == QLatin1String("xcb"))
        return !qEnvironmentVariableIsEmpty("DISPLAY");
    if (platformName.startsWith(QLatin1String("wayland")))
        return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    return false;
}

void showMessageWithoutApplication(const QString& platformName, const QString& title, const QString& text)
{
    // Qt allows one application object at a time, so a living instance also takes this direct
    // path.
    if (!canShowMessageWithoutApplication(platformName) || QCoreApplication::instance()) {
        utils::showWarningMessageBox(title, text);
        return;
    }
    // QApplication keeps using argc and argv, so they are declared before it and thereby destroyed
    // after it.
    int argc = 1;
    char name[] = "korvanta";
    char* argv[] = { name, nullptr };
    QApplication temporary(argc, argv);
    utils::showWarningMessageBox(title, text);
}

} // namespace mainSteps
