#pragma once

// One capture source as listed (camera, screen, region or application window): its record and
// the QML-visible object around it.

#include <ostream>

#include <QDebug>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>

namespace CameraPosition {
Q_NAMESPACE
enum Position { Unspecified = 0, BackFace = 1, FrontFace = 2 };
Q_ENUM_NS(Position)
} // namespace CameraPosition

class VideoDeviceInfo : public QObject {
    Q_OBJECT

public:
    using IndexT = qint64;

    enum Type {
        Invalid = 0,
        Camera = 1,
        Screen = 2,
        Region = 3,
        Application = 4,
        FileSource = 5,
        Extension = 6,
        BrokenDummy = 7,
        RGBFlagGenerator = 8
    };
    Q_ENUM(Type)

    // How a camera is opened: through Qt Multimedia, or through V4L2 by its node.
    enum class Api { Default = 0, V4L2 = 1 };
    Q_ENUM(Api)

    struct Data {
        IndexT index = 0;
        Type type = Invalid;
        QString name;
        QString uniqueName;
        int orientation = 0;
        CameraPosition::Position position = CameraPosition::Unspecified;
        Api api = Api::Default;
        // The camera node to open for the V4L2 api (not part of the printed form).
        QString nodePath;

        bool operator==(const Data& other) const;
        bool operator!=(const Data& other) const { return !(*this == other); }
    };

    Q_PROPERTY(IndexT index READ index NOTIFY indexChanged)
    Q_PROPERTY(QString name READ name NOTIFY nameChanged)
    Q_PROPERTY(QString uniqueName READ uniqueName CONSTANT)
    Q_PROPERTY(Type type READ type CONSTANT)
    Q_PROPERTY(int orientation READ orientation CONSTANT)
    Q_PROPERTY(CameraPosition::Position position READ position CONSTANT)

    explicit VideoDeviceInfo(const Data& data, QObject* parent = nullptr);

    const Data& data() const { return _data; }
    IndexT index() const { return _data.index; }
    QString name() const { return _data.name; }
    QString uniqueName() const { return _data.uniqueName; }
    Type type() const { return _data.type; }
    int orientation() const { return _data.orientation; }
    CameraPosition::Position position() const { return _data.position; }

    void setIndex(IndexT index);
    void setName(const QString& name);

signals:
    void indexChanged();
    void nameChanged();

private:
    Data _data;
};

Q_DECLARE_METATYPE(VideoDeviceInfo::Data)

// "{id=…,type=…[,name=…][,api=…],uniqueName=…}" and "VideoDeviceInfo[data=…]".
std::ostream& operator<<(std::ostream& out, const VideoDeviceInfo::Data& data);
std::ostream& operator<<(std::ostream& out, const VideoDeviceInfo* device);
QDebug operator<<(QDebug debug, const VideoDeviceInfo::Data& data);
QDebug operator<<(QDebug debug, const VideoDeviceInfo* device);
