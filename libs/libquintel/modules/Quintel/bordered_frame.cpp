/*
 * Paints a rectangle outline with the current pen and, on each resize, cuts the widget's shape
 * down to the ring under that outline.
 */
#include "bordered_frame.h"

#include <QPainter>
#include <QRegion>

namespace utils {

BorderedFrame::BorderedFrame(QWidget* parent)
    : QFrame(parent)
{
}

QRegion BorderedFrame::borderRegion() const
{
    // A pen stroke is centred on its line, so about half its width falls inside the widget: width
    // 6 gives a ring of 3.
    const int border = pen.width() / 2;
    const QRect whole = rect();
    return QRegion(whole).subtracted(QRegion(whole.adjusted(border, border, -border, -border)));
}

void BorderedFrame::updateBorderMask()
{
    setMask(borderRegion());
}

void BorderedFrame::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // QPainter draws the right and bottom edges one pixel beyond the rectangle's size, hence the
    // -1.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void BorderedFrame::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    updateBorderMask();
}

} // namespace utils
