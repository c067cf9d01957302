/*
 * Decides which devices a view shows and in what order. The setters store a value and emit a
 * signal, and the constructor's connections turn that signal into a new filter or sort pass.
 * Filtering and isValidDevice share one test, accepts, while the lookups walk the proxy's own rows
 * and so see the filtered, sorted result.
 */
#include "video/video_device_filter_proxy_model.h"

namespace {

const QList<VideoDeviceInfo::Type> typeOrder
    = { VideoDeviceInfo::Region, VideoDeviceInfo::Extension, VideoDeviceInfo::Camera, VideoDeviceInfo::Screen,
          VideoDeviceInfo::Application, VideoDeviceInfo::FileSource, VideoDeviceInfo::BrokenDummy };

// A type missing from typeOrder gives -1 from indexOf, which would sort it ahead of Region (0). It
// gets the list size, 7, instead and lands after BrokenDummy (6).
qsizetype typeRank(VideoDeviceInfo::Type type)
{
    const qsizetype rank = typeOrder.indexOf(type);
    return rank < 0 ? typeOrder.size() : rank;
}

VideoDeviceInfo* deviceOf(const QModelIndex& index)
{
    return index.data(Qt::DisplayRole).value<VideoDeviceInfo*>();
}

} // namespace

VideoDeviceFilterProxyModel::VideoDeviceFilterProxyModel(QObject* parent)
    : SortFilterProxyModelWithSize(parent)
{
    connect(this, &VideoDeviceFilterProxyModel::allowedTypesChanged, this, [this] { invalidateFilter(); });
    connect(
        this, &VideoDeviceFilterProxyModel::allowedPositionsChanged, this, [this] { invalidateFilter(); });
    // The sorting mode affects lessThan and not the filter, so this needs invalidate, which also
    // sorts again; invalidateFilter alone would keep the old order.
    connect(this, &VideoDeviceFilterProxyModel::sortingModeChanged, this, [this] { invalidate(); });
}

QList<int> VideoDeviceFilterProxyModel::allowedPositions() const
{
    QList<int> positions;
    for (const CameraPosition::Position position : _allowedPositions) {
        positions.append(static_cast<int>(position));
    }
    return positions;
}

void VideoDeviceFilterProxyModel::setAllowedTypes(const QList<int>& types)
{
    // List comparison depends on order: {1, 2} after {2, 1} counts as a change and filters again.
    if (types == _allowedTypes) {
        return;
    }
    _allowedTypes = types;
    emit allowedTypesChanged(types);
}

void VideoDeviceFilterProxyModel::setAllowedPositions(const QList<int>& positions)
{
    QList<CameraPosition::Position> converted;
    for (const int position : positions) {
        converted.append(static_cast<CameraPosition::Position>(position));
    }
    if (converted == _allowedPositions) {
        return;
    }
    _allowedPositions = converted;
    emit allowedPositionsChanged();
}

void VideoDeviceFilterProxyModel::setSortingMode(SortingMode mode)
{
    if (mode == _sortingMode) {
        return;
    }
    _sortingMode = mode;
    emit sortingModeChanged();
}

VideoDeviceInfo* VideoDeviceFilterProxyModel::deviceAt(int row) const
{
    return deviceOf(index(row, 0));
}

VideoDeviceInfo* VideoDeviceFilterProxyModel::getFirstAvailable(VideoDeviceInfo* trySkipDevice) const
{
    for (int row = 0; row < rowCount(); ++row) {
        VideoDeviceInfo* device = deviceAt(row);
        if (device && device != trySkipDevice) {
            return device;
        }
    }
    // Reached when no other device is listed, so the device to skip is still returned if it is the
    // only one. An empty view gives null.
    return rowCount() > 0 ? deviceAt(0) : nullptr;
}

// _allowedTypes starts empty, so nothing passes until setAllowedTypes is called; the positions
// start with all three values allowed.
bool VideoDeviceFilterProxyModel::accepts(const VideoDeviceInfo* device) const
{
    return device && _allowedTypes.contains(static_cast<int>(device->type()))
        && _allowedPositions.contains(device->position());
}

bool VideoDeviceFilterProxyModel::isValidDevice(VideoDeviceInfo* device) const
{
    return accepts(device);
}

int VideoDeviceFilterProxyModel::indexOf(VideoDeviceInfo* device) const
{
    for (int row = 0; row < rowCount(); ++row) {
        if (deviceAt(row) == device) {
            return row;
        }
    }
    return -1;
}

bool VideoDeviceFilterProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    if (!sourceModel()) {
        return false;
    }
    const QModelIndex source = sourceModel()->index(sourceRow, 0, sourceParent);
    if (!source.isValid()) {
        return false;
    }
    return accepts(deviceOf(source));
}

bool VideoDeviceFilterProxyModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const VideoDeviceInfo* l = deviceOf(left);
    const VideoDeviceInfo* r = deviceOf(right);
    // Null devices sort last, and two nulls compare as equal, which keeps the ordering strict.
    if (!l || !r) {
        return l && !r;
    }
    const qsizetype leftRank = typeRank(l->type());
    const qsizetype rightRank = typeRank(r->type());
    if (leftRank != rightRank) {
        return leftRank < rightRank;
    }
    const bool leftFront = l->position() == CameraPosition::FrontFace;
    const bool rightFront = r->position() == CameraPosition::FrontFace;
    if (leftFront != rightFront) {
        return leftFront;
    }
    if (_sortingMode == SortingMode::Name) {
        const int byName = QString::localeAwareCompare(l->name(), r->name());
        if (byName != 0) {
            return byName < 0;
        }
    }
    // Last tie-breaker, used in Index mode and for equal names in Name mode.
    return l->index() < r->index();
}
