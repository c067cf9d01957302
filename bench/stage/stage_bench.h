#pragma once

// What both stage benchmarks share: the main window's objects their documents give the grid and
// the tiles, and what they compute in C++ the way the gallery's grid does in QML: its spacing and
// tile radius by the number of stage users (from the design tokens the document reads, with the
// grid's thresholds of 48 users for the spacing and 72 for the radius) and the rectangles of its
// layout.

#include <QByteArray>
#include <QSize>

#include <algorithm>
#include <cmath>
#include <vector>

#include "videogrid/grid_logic.h"

namespace stagebench {

// The design tokens the grid starts from: DesignTokens.sizeSpacingXSmall and sizeRadiusMedium.
struct GridTokens {
    int spacingFew = 0;
    int radiusFew = 0;
};

// The median of the values; -1 for none.
inline double median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

inline double mapLinear(double value, double fromA, double fromB, double toA, double toB)
{
    return toA + (toB - toA) * (value - fromA) / (fromB - fromA);
}

inline int gridSpacing(const GridTokens& tokens, int users)
{
    return static_cast<int>(std::trunc(std::max(mapLinear(users, 1, 48, tokens.spacingFew, 1), 1.0)));
}

inline int gridRadius(const GridTokens& tokens, int users)
{
    if (users > 72)
        return 0;
    return static_cast<int>(std::floor(mapLinear(users, 1, 72, tokens.radiusFew, 0)));
}

// The rectangles of the grid's layout, in the order of its rows (VIPs first).
inline std::vector<GridItemRect> gridRects(const GridTokens& tokens, QSize canvas, int vips, int normals)
{
    GridLogic layout;
    const int spacing = gridSpacing(tokens, vips + normals);
    layout.setGridSpacing(QSize(spacing, spacing));
    layout.setCanvasSize(canvas);
    layout.setItems(vips, normals);
    std::vector<GridItemRect> rects;
    for (int i = 0; i < layout.count(); ++i)
        rects.push_back(layout.itemAt(i));
    return rects;
}

// The QML that reads the tokens: a document property of each.
inline const char* tokenProperties()
{
    return "    readonly property int spacingFew: DesignTokens.sizeSpacingXSmall\n"
           "    readonly property int radiusFew: DesignTokens.sizeRadiusMedium\n";
}

// The main window as a document's `app` (the grid and the tiles read it), without settings,
// helpers or a room: `camera` is the id of the local camera's source ("null" for none), and
// `stageUsers` the id of the stage's user list ("null" for none).
inline QByteArray mainWindowObjects(const char* camera, const char* stageUsers)
{
    const bool capturing = qstrcmp(camera, "null") != 0;
    return QByteArray(R"(
    QtObject {
        id: app
        property QtObject video: QtObject {
            property real faceVideoAspectRatio: 4 / 3
            property int vipFactor: 2
            property bool maxProGrid: false
            property QtObject localFaceVideoCapture: )")
        + camera + R"(
            property QtObject upstreamFaceVideoCapture: null
            property QtObject screenCapture: null
            property bool videoCapturingCorrectly: )"
        + (capturing ? "true" : "false") + R"(
            property bool screenCapturingCorrectly: false
            function shouldMirrorLocalVideo(device) { return false }
        }
        property QtObject helpers: null
        property QtObject settings: null
        property QtObject currentRoom: null
        property QtObject raisedHandsProxyModelAll: null
        property QtObject userProxyModelStageVideo: )"
        + stageUsers + R"(
    }
)";
}

} // namespace stagebench
