#pragma once

#include <QColor>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// Fills the outside of a rounded lower-left corner: the part of the item's square (side `radius`,
// at least 1) that lies outside the quarter circle around its upper-right point, in `color`.
// The arc is flattened to chords at most a tenth of a pixel inside it. The triangles are built
// once per radius with 16-bit indices and a plain colour, so the scene graph merges every mask of
// one colour into a single draw, and opaque masks go with the opaque nodes. Rotating the item
// (a quarter turn at a time around its centre) gives the other three corners.
class CornerMaskItem : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(int radius READ radius WRITE setRadius NOTIFY radiusChanged)

public:
    explicit CornerMaskItem(QQuickItem* parent = nullptr);

    QColor color() const { return _color; }
    void setColor(const QColor& color);
    int radius() const { return _radius; }
    void setRadius(int radius);

signals:
    void colorChanged();
    void radiusChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) override;

private:
    QColor _color;
    int _radius = 0;
    bool _geometryDirty = true;
    bool _materialDirty = true;
};
