/*
 * Builds one device object for each value of the Type enumeration and exposes them as the rows of
 * a list model. The model creates the devices in its constructor and owns them as QObject
 * children, so the rows never change afterwards. Each device fetches its translated name and
 * refreshes it when the interface language changes. User choices leave the model as request
 * signals.
 */
#include "audio/communication_device.h"

#include <QCoreApplication>
#include <QMetaEnum>

#include "qmltypes/translator_helper.h"

namespace {

const QList<CommunicationDevice::Type>& allTypes()
{
    // Read once from the enumeration's meta-object, in order of declaration, so a kind added to
    // Type gets a row without a change here.
    static const QList<CommunicationDevice::Type> types = [] {
        QList<CommunicationDevice::Type> list;
        const QMetaEnum meta = QMetaEnum::fromType<CommunicationDevice::Type>();
        for (int i = 0; i < meta.keyCount(); ++i) {
            list.append(static_cast<CommunicationDevice::Type>(meta.value(i)));
        }
        return list;
    }();
    return types;
}

} // namespace

CommunicationDevice::CommunicationDevice(Type type, QObject* parent)
    : QObject(parent)
    , _type(type)
{
    connect(TranslatorHelper::instance(), &TranslatorHelper::languageChanged, this,
        &CommunicationDevice::updateName);
    // The signal reports only later language changes, so the first name is fetched here.
    updateName();
}

const char* CommunicationDevice::nameKey(Type type)
{
    switch (type) {
    case DEFAULT:
        return "tr_default_audio_device_name";
    case BLUETOOTH:
        return "tr_type_BLUETOOTH";
    case EARPIECE:
        return "tr_type_EARPIECE";
    case SPEAKER:
        return "tr_type_SPEAKER";
    case USB_DEVICE:
        return "tr_type_USB_DEVICE";
    case USB_HEADSET:
        return "tr_type_USB_HEADSET";
    case WIRED_HEADSET:
        return "tr_type_WIRED_HEADSET";
    case UNKNOWN:
        // Leaves the switch for the shared return, which also serves a value outside the
        // enumeration.
        break;
    }
    return "tr_type_UNKNOWN";
}

void CommunicationDevice::updateName()
{
    const QString name = QCoreApplication::translate("device", nameKey(_type));
    if (name != _name) {
        _name = name;
        emit nameChanged(name);
    }
}

CommunicationDeviceModel::CommunicationDeviceModel(QObject* parent)
    : ItemModelBase(QStringLiteral("device"), parent)
{
    for (const CommunicationDevice::Type type : allTypes()) {
        _devices.append(new CommunicationDevice(type, this));
    }
}

CommunicationDeviceModel::~CommunicationDeviceModel() = default;

int CommunicationDeviceModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(_devices.size());
}

// The role is ignored: a valid row gives its device pointer for whatever role is asked.
QVariant CommunicationDeviceModel::data(const QModelIndex& index, int) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= _devices.size()) {
        return QVariant();
    }
    return QVariant::fromValue(_devices.at(index.row()));
}

void CommunicationDeviceModel::setAutoConnectEnabled(bool enable)
{
    if (enable != _autoConnectEnabled) {
        _autoConnectEnabled = enable;
        emit autoConnectEnabledChanged(enable);
    }
    // Sent even when the value is unchanged: setting true twice gives one change signal but two
    // requests.
    emit requestEnableAutoConnect(enable);
}

void CommunicationDeviceModel::setSelectedDevice(CommunicationDevice* device)
{
    if (device != _selectedDevice) {
        _selectedDevice = device;
        emit selectedDeviceChanged(device);
    }
}

void CommunicationDeviceModel::switchToDevice(CommunicationDevice* device)
{
    if (!device) {
        return;
    }
    // Selected first, so a directly connected receiver of the request already reads the new
    // selectedDevice. Choosing the current device again still sends the request.
    setSelectedDevice(device);
    emit requestSwitchToDeviceType(device->type());
}
