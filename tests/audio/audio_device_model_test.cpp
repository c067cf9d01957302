// The device lists: finding stored devices, updates that keep, add and remove device objects,
// defaults and the default-following entry's mapping, the sorted view, and the outputs paired
// with their companion inputs.

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QStringListModel>
#include <gtest/gtest.h>

#include "audio/audio_device_model.h"
#include "audio/audio_device_proxy_model.h"
#include "log_capture.h"
#include "spin_until.h"

namespace {

using Record = BassDeviceManager::Device;

// Builds one enumerator record. isDefault marks the entry that follows the system default, listed
// with an empty id, while isSystemDefault marks the real device it currently follows. A headset is
// also set as a likely headset, so the two flags never differ in these tests.
Record record(const char* id, const char* name, bool isDefault = false, bool isSystemDefault = false,
    bool isHeadset = false)
{
    Record r;
    r.id = QString::fromUtf8(id);
    r.name = QString::fromUtf8(name);
    r.isDefault = isDefault;
    r.isSystemDefault = isSystemDefault;
    r.isHeadset = isHeadset;
    r.isLikelyHeadset = isHeadset;
    return r;
}

// Lists the device names in the row order the given model shows, so it serves the sorted and the
// paired view alike. It reads the device object from each row's display data and relies on that
// being non-null.
QStringList names(const QAbstractItemModel& model)
{
    QStringList out;
    for (int row = 0; row < model.rowCount(); ++row) {
        out << model.index(row, 0).data().value<AudioDevice*>()->name();
    }
    return out;
}

} // namespace

TEST(AudioDeviceModel, FindDeviceByIdAndName)
{
    AudioDeviceModel model(AudioDeviceType::Input);
    // Follows the model's signals and checks its indexes and row counts for as long as it lives,
    // so an update that reports its rows wrongly is caught even where the test has no check of its
    // own.
    QAbstractItemModelTester tester(&model);
    // The duplicates are deliberate: Mic names rows 0 and 1, and id c belongs to rows 2 and 3, so
    // the rules for ties become visible.
    model.updateDeviceList(
        { record("a", "Mic"), record("b", "Mic"), record("c", "Other"), record("c", "Other 2") });
    struct Row {
        const char* what;
        QString id;
        QString name;
        int row; // -1: none
        QString fallbackId;
    };
    // A search can change the fallback id of the device it finds. The four searches that succeed
    // find four different devices, so no case sees what another left behind. An exact match wins
    // first: b with Mic gives row 1, although row 0 has that name too. After that an id match
    // takes the last row, and a name match the first.
    const std::vector<Row> rows {
        { "exact", "b", "Mic", 1, "" },
        { "the later of two id matches", "c", "Gone", 3, "" },
        { "by name, first row", "x", "Mic", 0, "x" },
        { "empty id by name", "", "Other", 2, "" },
        { "nothing", "y", "Nothing", -1, "" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        AudioDevice* found = model.findDevice(row.id, row.name);
        // For the case without a match this asks for row -1, which must give null just as the
        // search does.
        EXPECT_EQ(found, model.deviceAt(row.row));
        if (found) {
            // A match by id leaves the fallback empty, while a match by name stores the id that
            // was asked for: x on row 0.
            EXPECT_EQ(found->fallbackId(), row.fallbackId);
        }
    }
}

TEST(AudioDeviceModel, ARenamedIdKeepsTheObjectAndItsFallback)
{
    AudioDeviceModel model(AudioDeviceType::Input);
    QAbstractItemModelTester tester(&model);
    model.updateDeviceList({ record("A", "Mic") });
    // The same pointer is compared after the update, because code that holds the chosen device
    // holds this object.
    AudioDevice* mic = model.deviceAt(0);
    QSignalSpy idChanged(mic, &AudioDevice::idChanged);
    QSignalSpy removed(&model, &AudioDeviceModel::deviceRemoved);
    // No device has the id B, so the update finds the present one by its name and gives it the new
    // id instead of replacing it.
    model.updateDeviceList({ record("B", "Mic") });
    EXPECT_EQ(model.deviceAt(0), mic);
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(mic->id(), "B");
    EXPECT_EQ(mic->fallbackId(), "B") << "kept from the search by name during the update";
    ASSERT_EQ(idChanged.count(), 1);
    // A removal signal here would make a mere change of id look like a lost device.
    EXPECT_TRUE(removed.isEmpty());
    LogCapture::instance().clear();
    // A stored setting may still carry the old id. A is no longer an id in the list, so the name
    // decides, and the fallback changes from B to A.
    EXPECT_EQ(model.findDevice("A", "Mic"), mic);
    EXPECT_EQ(mic->fallbackId(), "A");
    const auto logs = LogCapture::instance().withMessage("setting device fallback id");
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].field("device"), "[id=B,fallbackId=A,name=Mic]");
    EXPECT_EQ(AudioDevice::toString(nullptr), "nullptr");
}

TEST(AudioDeviceModel, DefaultsAndTheFollowingEntry)
{
    AudioDeviceModel model(AudioDeviceType::Output);
    QAbstractItemModelTester tester(&model);
    EXPECT_TRUE(model.empty());
    EXPECT_EQ(model.defaultDevice(), nullptr);

    // Without a default-following entry or a system default, the first row is both.
    model.updateDeviceList({ record("x", "X"), record("y", "Y") });
    EXPECT_EQ(model.defaultDevice(), model.deviceAt(0));
    EXPECT_EQ(model.preferredDefaultDevice(), model.deviceAt(0));

    // The entry with the empty id is new, while x and y are matched to the devices already listed.
    model.updateDeviceList({ record("", "Default", true), record("x", "X", false, true), record("y", "Y") });
    AudioDevice* following = model.findDevice("", "Default");
    AudioDevice* x = model.findDevice("x", "X");
    AudioDevice* y = model.findDevice("y", "Y");
    // The preferred default is the following entry itself, whereas defaultDevice() gives the real
    // device behind it.
    EXPECT_EQ(model.preferredDefaultDevice(), following);
    EXPECT_EQ(model.defaultDevice(), x);
    EXPECT_EQ(following->mappedDevice(), x);
    // An ordinary device maps to itself, so callers can use the mapped device without asking which
    // kind they have.
    EXPECT_EQ(y->mappedDevice(), y);

    // The system default moves: only the following entry's mapping changes.
    QSignalSpy mapped(following, &AudioDevice::mappedDeviceChanged);
    QSignalSpy xMapped(x, &AudioDevice::mappedDeviceChanged);
    // Only the system default flag moves, from x to y. The following entry stays the same object
    // and now leads to y.
    model.updateDeviceList({ record("", "Default", true), record("x", "X"), record("y", "Y", false, true) });
    EXPECT_EQ(mapped.count(), 1);
    EXPECT_EQ(xMapped.count(), 0);
    EXPECT_EQ(following->mappedDevice(), y);
    EXPECT_EQ(model.defaultDevice(), y);
}

TEST(AudioDeviceModel, RemovingTheOnlyDevice)
{
    AudioDeviceModel model(AudioDeviceType::Input);
    QAbstractItemModelTester tester(&model);
    model.updateDeviceList({ record("a", "Mic") });
    AudioDevice* mic = model.deviceAt(0);
    // Watches the object's lifetime without extending it.
    QPointer<AudioDevice> guard(mic);
    std::vector<std::string> order;
    // Whoever handles the removal gets a device that has left the list but is not yet destroyed,
    // so its name can still be read and the row count is already 0.
    QObject::connect(&model, &AudioDeviceModel::deviceRemoved, [&](AudioDevice* d) {
        EXPECT_EQ(model.rowCount(), 0) << "after the row is gone";
        EXPECT_EQ(d->name(), "Mic") << "still readable";
        order.push_back("removed");
    });
    QObject::connect(&model, &AudioDeviceModel::defaultDeviceChanged, [&](AudioDevice* d) {
        EXPECT_EQ(d, nullptr);
        order.push_back("default");
    });
    QObject::connect(&model, &AudioDeviceModel::emptyChanged, [&] { order.push_back("empty"); });
    model.updateDeviceList({});
    // The order is part of the contract: the loss is told first, then that there is no default any
    // more, then that the list is empty.
    EXPECT_EQ(order, (std::vector<std::string> { "removed", "default", "empty" }));
    EXPECT_TRUE(model.empty());
    EXPECT_EQ(model.preferredDefaultDevice(), nullptr);
    // The deletion is put off until the event loop runs, which is what keeps the pointer valid in
    // the handlers above.
    EXPECT_TRUE(spinUntil([&] { return guard.isNull(); }));
}

TEST(AudioDeviceProxyModel, SortsTheFollowingEntryFirstThenByName)
{
    AudioDeviceModel model(AudioDeviceType::Output);
    // The rows are given out of order. By name alone, Default would come last, after Alpha and
    // beta, so its first place comes from the default flag.
    model.updateDeviceList({ record("b", "beta"), record("", "Default", true), record("a", "Alpha") });
    AudioDeviceProxyModel proxy;
    // Set up before the source model, so that connecting the source is checked as well.
    QAbstractItemModelTester tester(&proxy);
    proxy.setSourceModel(&model);
    EXPECT_EQ(names(proxy), (QStringList { "Default", "Alpha", "beta" }));

    LogCapture::instance().clear();
    QStringListModel other;
    // A model of another kind is refused with one log record, and the source set before stays in
    // use.
    proxy.setSourceModel(&other);
    EXPECT_EQ(proxy.sourceModel(), &model);
    EXPECT_EQ(LogCapture::instance()
                  .withMessage("AudioDeviceProxyModel only accepts AudioDeviceModel as source")
                  .size(),
        1u);
}

TEST(LinkedAudioDeviceProxyModel, CompanionScores)
{
    // A case with neither flag set expects a score strictly between 0.7 and 1: alike, but not
    // certainly the same hardware.
    struct Row {
        const char* output;
        const char* input;
        bool one; // exactly 1
        bool zero; // exactly 0
    };
    // With a kind word such as Speaker or Mikrofon set aside, equal hardware parts score exactly
    // 1, whatever the language, the case or the number of blanks. Different hardware must score
    // exactly 0, not just little: both USB Audio against Other and a against b do.
    const std::vector<Row> rows {
        { "Speaker (USB Audio)", "Microphone (USB Audio)", true, false },
        { "Lautsprecher (Jabra Evolve)", "Mikrofon (Jabra Evolve)", true, false },
        { "speaker   (X)", "MICROPHONE (X)", true, false },
        { "a", "b", false, true },
        { "Speaker (USB Audio)", "Microphone (Other)", false, true },
        { "Headset Earphone (Jabra)", "Headset Microphone (Jabra)", false, false },
        { "Speakers (Realtek Audio)", "Webcam", false, true },
        { "Lautsprecher (Demo(R) Audio)", "Mikrofon (Demo(R) Audio)", true, false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.output);
        const double score = LinkedAudioDeviceProxyModel::companionScore(row.output, row.input);
        if (row.one) {
            EXPECT_EQ(score, 1.0);
        } else if (row.zero) {
            EXPECT_EQ(score, 0.0);
        } else {
            EXPECT_GT(score, 0.7);
            EXPECT_LT(score, 1.0);
        }
    }
    // An inner bracket belongs to the hardware part: one maker's two devices are not one device.
    EXPECT_LT(LinkedAudioDeviceProxyModel::companionScore(
                  "Lautsprecher (Demo(R) Audio)", "Mikrofon (Demo(R) Studio)"),
        1.0);
    // Headset Earphone has no kind word: the whole names go by similarity.
    EXPECT_DOUBLE_EQ(
        LinkedAudioDeviceProxyModel::companionScore("Headset Earphone (Jabra)", "Headset Microphone (Jabra)"),
        LinkedAudioDeviceProxyModel::jaroSimilarity(
            "Headset Earphone (Jabra)", "Headset Microphone (Jabra)"));
    // Textbook values: MARTHA/MARHTA 0.944..., DIXON/DICKSONX 0.7666...
    EXPECT_NEAR(LinkedAudioDeviceProxyModel::jaroSimilarity("MARTHA", "MARHTA"), 0.944444, 1e-6);
    // Worked through: letters match within a window of 8 / 2 - 1 = 3 places. D, I, O and N match,
    // but X is 5 places off. Four matches in order give (4/5 + 4/8 + 1) / 3 = 0.7666...
    EXPECT_NEAR(LinkedAudioDeviceProxyModel::jaroSimilarity("DIXON", "DICKSONX"), 0.766667, 1e-6);
    // An empty name has no letters to match and a length of 0 to divide by, so it needs a defined
    // result.
    EXPECT_EQ(LinkedAudioDeviceProxyModel::jaroSimilarity("", "x"), 0.0);
}

TEST(LinkedAudioDeviceProxyModel, ShowsOutputsWithACompanionAndAnnouncesNewOnes)
{
    AudioDeviceModel outputs(AudioDeviceType::Output);
    AudioDeviceModel inputs(AudioDeviceType::Input);
    // Only the second output is a clear partner for the microphone below. The HDMI one names the
    // same hardware but must not be offered with it, and the built-in one names no hardware in
    // brackets.
    outputs.updateDeviceList({ record("hdmi", "HDMI Speaker (USB Audio)"),
        record("usb", "Speaker (USB Audio)"), record("int", "Built-in Speaker") });
    inputs.updateDeviceList({ record("m", "Microphone (USB Audio)") });
    // Declared after both models, so it is destroyed before the models it refers to.
    LinkedAudioDeviceProxyModel proxy;
    QAbstractItemModelTester tester(&proxy);
    EXPECT_EQ(proxy.rowCount(), 0);
    proxy.setOutputDeviceModel(&outputs);
    EXPECT_EQ(proxy.rowCount(), 0) << "no input model yet";
    proxy.setInputDeviceModel(&inputs);
    EXPECT_EQ(names(proxy), (QStringList { "Speaker (USB Audio)" }));

    LogCapture::instance().clear();
    // The general Qt setter is refused because this view needs two models. The outputs set before
    // stay in place.
    proxy.setSourceModel(&inputs);
    EXPECT_EQ(proxy.outputDeviceModel(), &outputs);
    EXPECT_EQ(LogCapture::instance()
                  .withMessage(
                      "sourceModel is not supported! Use outputDeviceModel and inputDeviceModel to configure "
                      "this proxy model.")
                  .size(),
        1u);

    // A plugged-in headset: its output row appears and is announced.
    QSignalSpy added(&proxy, &LinkedAudioDeviceProxyModel::outputDeviceAdded);
    // The microphone alone adds no row, since no output belongs to it yet. Once the speaker
    // arrives its partner is already known, and it is announced once.
    inputs.updateDeviceList(
        { record("m", "Microphone (USB Audio)"), record("hm", "Microphone (Jabra Evolve)") });
    // An update takes the whole list: the old outputs are repeated because a device left out would
    // be removed.
    outputs.updateDeviceList(
        { record("hdmi", "HDMI Speaker (USB Audio)"), record("usb", "Speaker (USB Audio)"),
            record("int", "Built-in Speaker"), record("hs", "Speaker (Jabra Evolve)", false, false, true) });
    ASSERT_EQ(added.count(), 1);
    EXPECT_EQ(added.at(0).at(0).value<AudioDevice*>()->id(), "hs");
    EXPECT_EQ(names(proxy), (QStringList { "Speaker (Jabra Evolve)", "Speaker (USB Audio)" }))
        << "headsets first";
    EXPECT_EQ(proxy.getCompanionInputDevice(outputs.findDevice("hs", "Speaker (Jabra Evolve)")),
        inputs.findDevice("hm", "Microphone (Jabra Evolve)"));
    // Asking with no device is allowed and finds no companion.
    EXPECT_EQ(proxy.getCompanionInputDevice(nullptr), nullptr);
}
