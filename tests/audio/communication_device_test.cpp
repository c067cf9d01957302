// The communication device model: every kind listed and named in the current language, the
// auto-connect switch and the selection, each with the requests they send.

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTranslator>
#include <gtest/gtest.h>

#include "audio/communication_device.h"
#include "qmltypes/translator_helper.h"

namespace {

// Reads the names from the device objects in row order, so a whole language can be compared as one
// list.
QStringList names(const CommunicationDeviceModel& model)
{
    QStringList out;
    for (int row = 0; row < model.rowCount(); ++row) {
        out << model.deviceAt(row)->name();
    }
    return out;
}

} // namespace

TEST(CommunicationDeviceModel, ListsEveryKindNamedInTheCurrentLanguage)
{
    QTranslator english;
    ASSERT_TRUE(english.load(QStringLiteral(":/korvanta-en.qm")));
    TranslatorHelper::instance()->installTranslator(&english);

    CommunicationDeviceModel model;
    // Checks the model's consistency now and on its later signals. It is declared after the model
    // and therefore destroyed before it.
    QAbstractItemModelTester tester(&model);
    ASSERT_EQ(model.rowCount(), 8);
    for (int row = 0; row < 8; ++row) {
        // The row number equals the enum value. The other test relies on this when it passes a
        // device type to deviceAt(), so a reordered enum or list breaks both.
        EXPECT_EQ(model.deviceAt(row)->type(), static_cast<CommunicationDevice::Type>(row));
        EXPECT_FALSE(model.deviceAt(row)->available());
        EXPECT_EQ(model.index(row, 0).data().value<CommunicationDevice*>(), model.deviceAt(row));
    }
    EXPECT_FALSE(model.isSupported());
    EXPECT_EQ(model.selectedDevice(), nullptr);
    EXPECT_FALSE(model.autoConnectEnabled());
    EXPECT_EQ(names(model),
        (QStringList { "Same as system", "Bluetooth", "Earpiece", "Speaker", "USB device", "USB headset",
            "Wired headset", "Unknown device" }));

    // A language change renames each device whose text changed, once.
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (int row = 0; row < 8; ++row) {
        // One spy for each row. They are held by pointer because a QSignalSpy is a QObject and can
        // be neither copied nor moved into the vector.
        spies.push_back(std::make_unique<QSignalSpy>(model.deviceAt(row), &CommunicationDevice::nameChanged));
    }
    QTranslator german;
    ASSERT_TRUE(german.load(QStringLiteral(":/korvanta-de.qm")));
    // English goes out before German comes in, and the two steps together must give one
    // nameChanged per device, not one for the removal and another for the installation.
    QCoreApplication::removeTranslator(&english);
    TranslatorHelper::instance()->installTranslator(&german);
    EXPECT_EQ(names(model),
        (QStringList { "Wie System", "Bluetooth", "Hörmuschel", "Lautsprecher", "USB-Gerät", "USB-Headset",
            "Kabel-Headset", "Unbekanntes Gerät" }));
    for (int row = 0; row < 8; ++row) {
        // "Bluetooth" is the same word in both languages, so that device must stay silent; the
        // other seven each report once.
        EXPECT_EQ(
            spies[static_cast<std::size_t>(row)]->count(), row == CommunicationDevice::BLUETOOTH ? 0 : 1)
            << row;
    }
    QCoreApplication::removeTranslator(&german);
}

TEST(CommunicationDeviceModel, SwitchAndAutoConnectAlwaysRequest)
{
    CommunicationDeviceModel model;
    QSignalSpy autoChanged(&model, &CommunicationDeviceModel::autoConnectEnabledChanged);
    QSignalSpy autoRequest(&model, &CommunicationDeviceModel::requestEnableAutoConnect);
    // The switch is already off, so this call changes nothing but still sends a request. The three
    // calls give 0 + 1 + 0 change signals and 3 requests.
    model.setAutoConnectEnabled(false);
    model.setAutoConnectEnabled(true);
    model.setAutoConnectEnabled(true);
    EXPECT_EQ(autoChanged.count(), 1);
    EXPECT_EQ(autoRequest.count(), 3);

    QSignalSpy selected(&model, &CommunicationDeviceModel::selectedDeviceChanged);
    QSignalSpy switchRequest(&model, &CommunicationDeviceModel::requestSwitchToDeviceType);
    CommunicationDevice* speaker = model.deviceAt(CommunicationDevice::SPEAKER);
    // The first call selects and requests, and the second only requests, since the speaker is
    // selected already. The null call does neither and leaves the selection alone: 1 change, 2
    // requests.
    model.switchToDevice(speaker);
    model.switchToDevice(speaker);
    model.switchToDevice(nullptr);
    EXPECT_EQ(selected.count(), 1);
    ASSERT_EQ(switchRequest.count(), 2);
    // Record 1 is the repeated call; its argument carries the device type, not the device pointer.
    EXPECT_EQ(switchRequest.at(1).at(0).value<CommunicationDevice::Type>(), CommunicationDevice::SPEAKER);
    EXPECT_EQ(model.selectedDevice(), speaker);

    // Selecting directly sends no request.
    model.setSelectedDevice(model.deviceAt(CommunicationDevice::DEFAULT));
    // The selection count moves from 1 to 2 while the requests stay at 2, so a selection can be
    // updated without asking for another switch.
    EXPECT_EQ(selected.count(), 2);
    EXPECT_EQ(switchRequest.count(), 2);
}
