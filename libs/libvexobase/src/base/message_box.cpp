/*
 * Shows a warning in a modal box when the running application can display widgets, and otherwise
 * writes it to the log and to standard error.
 */
#include "base/message_box.h"

#include "core/flog.h"

#include <cstdio>

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>

namespace utils {

namespace {

bool canShowDialogs()
{
    // QMessageBox is a widget and needs a QApplication; the cast also gives null when no
    // application object exists yet.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        return false;
    }
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

} // namespace

void showWarningMessageBox(const QString& title, const QString& text)
{
    if (!canShowDialogs()) {
        FLOG_WARNING << "warning message box not shown" << flog::field("title", title)
                     << flog::field("text", text);
        std::fprintf(stderr, "%s: %s\n", title.toLocal8Bit().constData(), text.toLocal8Bit().constData());
        return;
    }
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok);
    box.exec();
}

} // namespace utils
