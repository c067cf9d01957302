#pragma once

#include "quintel_frameless_window.h"

// A frameless window with a rectangular hole through which input and painting reach whatever
// lies below.
class QuintelCutoutWindow : public QuintelFramelessWindow {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool inputCutoutEnabled READ inputCutoutEnabled WRITE setInputCutoutEnabled NOTIFY
            inputCutoutEnabledChanged)
    Q_PROPERTY(QRect inputCutout READ inputCutout WRITE setInputCutout NOTIFY inputCutoutChanged)

public:
    explicit QuintelCutoutWindow(QWindow* parent = nullptr);

    bool inputCutoutEnabled() const { return _inputCutoutEnabled; }
    void setInputCutoutEnabled(bool value);
    QRect inputCutout() const { return _inputCutout; }
    void setInputCutout(const QRect& value);

    // How many times the mask was computed (for tests).
    int maskUpdateCountForTesting() const { return _maskUpdates; }

signals:
    void inputCutoutEnabledChanged();
    void inputCutoutChanged();
    void transparentToInputChanged();

private slots:
    void updateCutoutMask();

private:
    QScreen* _maskScreen = nullptr;
    bool _inputCutoutEnabled = false;
    QRect _inputCutout;
    int _maskUpdates = 0;
};
