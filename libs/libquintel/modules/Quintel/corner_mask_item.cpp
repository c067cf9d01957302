#include "corner_mask_item.h"

#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QSGFlatColorMaterial>
#include <QSGGeometry>
#include <QSGGeometryNode>
#include <QSGRenderNode>
#include <QSGRendererInterface>

#include <algorithm>
#include <cmath>

namespace {

// The largest gap between a chord and the arc, in pixels.
constexpr qreal flatness = 0.1;

// The software scene graph draws no geometry nodes of its own: there the corner is painted, with
// antialiasing, as the path it stands for.
class PaintedCornerNode : public QSGRenderNode {
public:
    explicit PaintedCornerNode(QQuickWindow* window)
        : _window(window)
    {
    }

    void setCorner(qreal side, const QColor& color)
    {
        const qreal r = std::max<qreal>(1.0, side);
        _rect = QRectF(0.0, 0.0, r, r);
        _color = color;
        _path = QPainterPath();
        _path.moveTo(0.0, 0.0);
        _path.lineTo(0.0, r);
        _path.lineTo(r, r);
        // The clockwise small arc from (r, r) back to (0, 0) around (r, 0).
        _path.arcTo(QRectF(0.0, -r, 2.0 * r, 2.0 * r), 270.0, -90.0);
        _path.closeSubpath();
    }

    void render(const RenderState* state) override
    {
        auto* painter = static_cast<QPainter*>(
            _window->rendererInterface()->getResource(_window, QSGRendererInterface::PainterResource));
        if (!painter)
            return;
        painter->save();
        // The clip is in the window's coordinates: set before the transform.
        if (state->clipRegion() && !state->clipRegion()->isEmpty())
            painter->setClipRegion(*state->clipRegion(), Qt::ReplaceClip);
        painter->setTransform(matrix()->toTransform());
        painter->setOpacity(inheritedOpacity());
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->fillPath(_path, _color);
        painter->restore();
    }

    StateFlags changedStates() const override { return {}; }
    RenderingFlags flags() const override { return BoundedRectRendering; }
    QRectF rect() const override { return _rect; }

private:
    QQuickWindow* _window;
    QRectF _rect;
    QColor _color;
    QPainterPath _path;
};

// The corner of side `side` as a list of triangles, three points each (a fan around the corner
// point (0, side)).
QList<QPointF> cornerTriangles(qreal side)
{
    const qreal r = std::max<qreal>(1.0, side);
    // Chords of the quarter circle around (r, 0), from (r, r) to (0, 0), each short enough that its
    // middle lies at most `flatness` inside the arc.
    const qreal step = 2.0 * std::acos(std::max<qreal>(0.0, 1.0 - flatness / r));
    const int chords = std::clamp(static_cast<int>(std::ceil((M_PI / 2.0) / step)), 2, 64);
    QList<QPointF> arc;
    arc.reserve(chords + 1);
    for (int i = 0; i <= chords; ++i) {
        const qreal angle = (M_PI / 2.0) * i / chords;
        arc.append(i == chords ? QPointF(0.0, 0.0) : QPointF(r - r * std::sin(angle), r * std::cos(angle)));
    }
    // Every point of the arc is seen from the corner (0, r): its tangents from there touch the circle
    // at the arc's two ends, so the fan covers the area exactly.
    QList<QPointF> triangles;
    triangles.reserve(3 * chords);
    const QPointF corner(0.0, r);
    for (int i = 0; i < chords; ++i)
        triangles << corner << arc.at(i) << arc.at(i + 1);
    return triangles;
}

bool paintsInSoftware(const QQuickWindow* window)
{
    return window && window->rendererInterface()
        && window->rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
}

} // namespace

CornerMaskItem::CornerMaskItem(QQuickItem* parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents, true);
}

void CornerMaskItem::setColor(const QColor& color)
{
    if (_color == color)
        return;
    _color = color;
    _materialDirty = true;
    update();
    emit colorChanged();
}

void CornerMaskItem::setRadius(int radius)
{
    if (_radius == radius)
        return;
    _radius = radius;
    _geometryDirty = true;
    update();
    emit radiusChanged();
}

QSGNode* CornerMaskItem::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*)
{
    if (_radius <= 0 || _color.alpha() == 0) {
        delete oldNode;
        _geometryDirty = true;
        _materialDirty = true;
        return nullptr;
    }
    if (paintsInSoftware(window())) {
        auto* painted = static_cast<PaintedCornerNode*>(oldNode);
        if (!painted)
            painted = new PaintedCornerNode(window());
        painted->setCorner(_radius, _color);
        painted->markDirty(QSGNode::DirtyMaterial);
        return painted;
    }
    auto* node = static_cast<QSGGeometryNode*>(oldNode);
    if (!node) {
        node = new QSGGeometryNode;
        node->setFlags(QSGNode::OwnsGeometry | QSGNode::OwnsMaterial);
        node->setMaterial(new QSGFlatColorMaterial);
        _geometryDirty = true;
        _materialDirty = true;
    }
    if (_geometryDirty) {
        const QList<QPointF> triangles = cornerTriangles(_radius);
        auto* geometry = new QSGGeometry(QSGGeometry::defaultAttributes_Point2D(), static_cast<int>(triangles.size()),
            static_cast<int>(triangles.size()), QSGGeometry::UnsignedShortType);
        geometry->setDrawingMode(QSGGeometry::DrawTriangles);
        QSGGeometry::Point2D* vertices = geometry->vertexDataAsPoint2D();
        quint16* indices = geometry->indexDataAsUShort();
        for (int i = 0; i < triangles.size(); ++i) {
            vertices[i].set(static_cast<float>(triangles.at(i).x()), static_cast<float>(triangles.at(i).y()));
            indices[i] = static_cast<quint16>(i);
        }
        node->setGeometry(geometry);
        node->markDirty(QSGNode::DirtyGeometry);
        _geometryDirty = false;
    }
    if (_materialDirty) {
        static_cast<QSGFlatColorMaterial*>(node->material())->setColor(_color);
        node->markDirty(QSGNode::DirtyMaterial);
        _materialDirty = false;
    }
    return node;
}
