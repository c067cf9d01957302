#pragma once
// One filtered and sorted view of the device list: the devices of the allowed types and camera
// positions, region first, then cameras (front-facing first), screens, windows, file sources and
// dummies, each kind by name (mode Name) and then by index.
#include <QList>

#include "roomstate/sort_filter_proxy_model_with_size.h"
#include "video/video_device_info.h"

class VideoDeviceFilterProxyModel : public SortFilterProxyModelWithSize {
    Q_OBJECT
    Q_PROPERTY(QList<int> allowedTypes READ allowedTypes WRITE setAllowedTypes NOTIFY allowedTypesChanged)
    Q_PROPERTY(QList<int> allowedPositions READ allowedPositions WRITE setAllowedPositions NOTIFY
            allowedPositionsChanged)
    Q_PROPERTY(SortingMode sortingMode READ sortingMode WRITE setSortingMode NOTIFY sortingModeChanged)

public:
    enum class SortingMode { Index = 0, Name = 1 };
    Q_ENUM(SortingMode)

    explicit VideoDeviceFilterProxyModel(QObject* parent = nullptr);

    QList<int> allowedTypes() const { return _allowedTypes; }
    QList<int> allowedPositions() const;
    SortingMode sortingMode() const { return _sortingMode; }
    void setAllowedTypes(const QList<int>& types);
    void setAllowedPositions(const QList<int>& positions);
    void setSortingMode(SortingMode mode);

    Q_INVOKABLE VideoDeviceInfo* getFirstAvailable(VideoDeviceInfo* trySkipDevice) const;
    Q_INVOKABLE VideoDeviceInfo* getFirstAvailable() const { return getFirstAvailable(nullptr); }
    Q_INVOKABLE bool isValidDevice(VideoDeviceInfo* device) const;
    Q_INVOKABLE int indexOf(VideoDeviceInfo* device) const;

signals:
    void allowedTypesChanged(QList<int> allowedTypes);
    void allowedPositionsChanged();
    void sortingModeChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    bool accepts(const VideoDeviceInfo* device) const;
    VideoDeviceInfo* deviceAt(int row) const;

    QList<int> _allowedTypes;
    QList<CameraPosition::Position> _allowedPositions { CameraPosition::Unspecified, CameraPosition::BackFace,
        CameraPosition::FrontFace };
    SortingMode _sortingMode = SortingMode::Index;
};
