/*
 * Declares a QML type that puts properties in front of one frame widget. Only the screen index and
 * the tracked screen are kept here; the other properties are read from the widget, so there is no
 * second copy to keep in step. A new index takes effect through the object's own
 * screenIndexChanged signal, which drives updateScreen().
 */
#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QScreen>
#include <QtQml/qqmlregistration.h>

#include "bordered_frame.h"

// Draws a coloured border around the whole of one screen, on top of everything and transparent
// to the mouse (the frame around a screen that is being shared).
class QuintelScreenFrame : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int borderSize READ borderSize WRITE setBorderSize NOTIFY borderSizeChanged)
    Q_PROPERTY(double opacity READ opacity WRITE setOpacity NOTIFY opacityChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(int screenIndex READ screenIndex WRITE setScreenIndex NOTIFY screenIndexChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)

public:
    explicit QuintelScreenFrame(QObject* parent = nullptr);
    ~QuintelScreenFrame() override;

    int borderSize() const;
    void setBorderSize(int value);
    double opacity() const;
    void setOpacity(double value);
    QColor color() const;
    void setColor(const QColor& value);
    int screenIndex() const { return _screenIndex; }
    void setScreenIndex(int value);
    QString title() const;
    void setTitle(const QString& value);

    utils::BorderedFrame* frameForTesting() const { return _frame; }
    QScreen* trackedScreenForTesting() const { return _trackedScreen; }

signals:
    void borderSizeChanged(int size);
    void opacityChanged(double opacity);
    void colorChanged(QColor color);
    void screenIndexChanged();
    void titleChanged(QString title);

private slots:
    void updateFramePosition(int retryCount = 0);

private:
    void updateScreen();

    // Owned: made in the constructor without a parent and deleted in the destructor.
    utils::BorderedFrame* _frame;
    int _screenIndex = -1;
    // Reads null once the screen is destroyed, which is how a pending retry notices that it must
    // stop.
    QPointer<QScreen> _trackedScreen;
};
