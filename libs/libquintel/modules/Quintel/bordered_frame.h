#pragma once

#include <QFrame>
#include <QPen>

namespace utils {

// The border window of the screen frame: a frame that outlines its own rectangle with `pen`.
// Only the border ring belongs to the window (its shape mask), so the inside shows what lies
// below whether or not a compositing manager draws the translucent background.
class BorderedFrame : public QFrame {
    Q_OBJECT

public:
    explicit BorderedFrame(QWidget* parent = nullptr);

    // The ring of the window's rectangle that the border covers (the whole rectangle minus the
    // one inset by half the pen width).
    QRegion borderRegion() const;
    // Renews the shape mask after a change of the pen width.
    void updateBorderMask();

    QPen pen;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};

} // namespace utils
