/*
 * Makes process-wide Qt settings and QML type registrations in one call, which expects an existing
 * application object.
 */
#include "registration/register_quintel_types.h"

#include <QGuiApplication>
#include <QPalette>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QScreen>
#include <QWindow>
#include <QtQml/qqml.h>

void registerQuintelTypes()
{
    // This is a copy, so the new link colour takes effect only through setPalette; the other
    // brushes keep their values.
    QPalette palette = QGuiApplication::palette();
    palette.setBrush(QPalette::All, QPalette::Link, QColor(0x00, 0x88, 0xCC));
    QGuiApplication::setPalette(palette);

    const char* uri = "Quintel";
    qmlRegisterUncreatableType<QScreen>(
        uri, 1, 0, "QScreen", QStringLiteral("This type is not creatable from Qml"));
    // Without a QML name: the revisioned members become usable in base and property types.
    qmlRegisterRevision<QQuickItem, 6>(uri, 1, 0);
    qmlRegisterRevision<QQuickWindow, 6>(uri, 1, 0);
    qmlRegisterRevision<QWindow, 2>(uri, 1, 0);

    QQuickStyle::setStyle(QStringLiteral("Basic"));
}
