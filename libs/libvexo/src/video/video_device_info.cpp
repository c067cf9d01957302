/*
 * Implements the device record's comparison, the setters that notify QML and the printed forms.
 * The QDebug operators go through the std::ostream ones, so both kinds of log show the same text.
 */
#include "video/video_device_info.h"

#include <sstream>

#include <QQmlEngine>

// Also compares orientation, position and nodePath, which are not printed, so two records can
// print alike and still be unequal.
bool VideoDeviceInfo::Data::operator==(const Data& other) const
{
    return index == other.index && type == other.type && name == other.name && uniqueName == other.uniqueName
        && orientation == other.orientation && position == other.position && api == other.api
        && nodePath == other.nodePath;
}

VideoDeviceInfo::VideoDeviceInfo(const Data& data, QObject* parent)
    : QObject(parent)
    , _data(data)
{
    // Keeps the QML engine from garbage-collecting a device handed to it by an invokable method;
    // its lifetime stays with the C++ side.
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
}

void VideoDeviceInfo::setIndex(IndexT index)
{
    // An unchanged value emits nothing, so repeated refreshes do not re-evaluate QML bindings.
    if (index == _data.index) {
        return;
    }
    _data.index = index;
    emit indexChanged();
}

void VideoDeviceInfo::setName(const QString& name)
{
    if (name == _data.name) {
        return;
    }
    _data.name = name;
    emit nameChanged();
}

std::ostream& operator<<(std::ostream& out, const VideoDeviceInfo::Data& data)
{
    out << "{id=" << data.index << ",type=" << static_cast<int>(data.type);
    // Windows print without their name, for example {id=3,type=4,uniqueName=...}.
    if (data.type != VideoDeviceInfo::Application) {
        out << ",name=" << data.name.toStdString();
    }
    if (data.type == VideoDeviceInfo::Camera) {
        out << ",api=" << (data.api == VideoDeviceInfo::Api::V4L2 ? "V4L2" : "Default");
    }
    return out << ",uniqueName=" << data.uniqueName.toStdString() << "}";
}

std::ostream& operator<<(std::ostream& out, const VideoDeviceInfo* device)
{
    if (!device) {
        return out << "VideoDeviceInfo[nullptr]";
    }
    return out << "VideoDeviceInfo[data=" << device->data() << "]";
}

namespace {
template <typename T> QString printed(const T& value)
{
    std::ostringstream out;
    out << value;
    return QString::fromStdString(out.str());
}
} // namespace

QDebug operator<<(QDebug debug, const VideoDeviceInfo::Data& data)
{
    // Restores the caller's quoting and spacing settings when the operator returns.
    const QDebugStateSaver saver(debug);
    debug.noquote().nospace() << printed(data);
    return debug;
}

QDebug operator<<(QDebug debug, const VideoDeviceInfo* device)
{
    const QDebugStateSaver saver(debug);
    debug.noquote().nospace() << printed(device);
    return debug;
}
