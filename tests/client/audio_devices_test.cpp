// Audio devices on the real client with the PulseAudio back end on the harness's private server
// (private_pulse.h): null sinks and sources named like the devices of real makers, hot-plugged with
// pactl. The device lists and the names and labels the interface shows for them, the settings file
// of each microphone and speaker on disk, the carrying over of a device's file from its former
// identifier, and the push-to-talk combination recorded from XTest key presses. Each CTest entry is
// one fresh start of the client (tests/client/CMakeLists.txt).

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QQmlContext>
#include <QQmlExpression>
#include <QSettings>
#include <QTemporaryFile>

#include "base/x11_wrapper.h"

#include <X11/keysym.h>

#include "pulse_plugs.h"
#include "settings/dyn_settings.h"
#include "test_client.h"

namespace {

using testclient::pactl;

// A JavaScript string literal of `text`.
QString js(const QString& text)
{
    const QByteArray array = QJsonDocument(QJsonArray { text }).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

QString md5(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

class AudioDevices : public ClientTest {
protected:
    void TearDown() override
    {
        _plugs.unplugAll(); // while the test's QML warnings are still its own
        ClientTest::TearDown();
    }

    static QString model(bool output)
    {
        return output ? QStringLiteral("App.audioDeviceManager.outputDeviceModel")
                      : QStringLiteral("App.audioDeviceManager.inputDeviceModel");
    }

    // The device of the client's list whose id is `id` (the Pulse name; "" for the system default
    // pseudo-device), as a JavaScript expression.
    static QString device(bool output, const QString& id)
    {
        return QStringLiteral(
            "(function() { const m = %1; for (let i = 0; i < m.rowCount(); ++i) {"
            " const d = m.data(m.index(i, 0)); if (d && (%2 === '' ? d.isDefault : d.id === %2))"
            " return d } return null })()")
            .arg(model(output), js(id));
    }

    ::testing::AssertionResult listed(bool output, const QString& id, const QString& name)
    {
        const QString expression = device(output, id);
        if (client.waitForEval(expression + QStringLiteral(" !== null && ") + expression
                + QStringLiteral(".name === ") + js(name)))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
            << id.toStdString() << " is not listed as " << name.toStdString();
    }

    void select(bool output, const QString& id)
    {
        client.eval(QStringLiteral("App.audioDeviceManager.%1 = %2")
                        .arg(output ? QStringLiteral("outputDevice") : QStringLiteral("inputDevice"),
                            device(output, id)));
    }

    // Evaluates in a context below the main window's, where the test's own objects have names and
    // `dev` is the given device. (Type names such as App resolve only in the main window's own
    // context, so devices are looked up there.)
    QVariant evalIn(QQmlContext* context, const QString& expression, QObject* dev = nullptr)
    {
        context->setContextProperty(QStringLiteral("dev"), dev);
        QQmlExpression script(context, client.window(), expression);
        const QVariant value = script.evaluate();
        if (script.hasError())
            ADD_FAILURE() << "eval '" << expression.toStdString()
                          << "': " << script.error().toString().toStdString();
        return value;
    }

    QObject* deviceObject(bool output, const QString& id)
    {
        return client.eval(device(output, id)).value<QObject*>();
    }

    PulsePlugs _plugs;
};

// The per-device file of a Pulse device as it lies in the settings folder.
QString deviceFile(bool output, const QString& id, bool versioned = true)
{
    return DynSettings::resolvePath(QStringLiteral("audio_")
        + (output ? QStringLiteral("output") : QStringLiteral("input")) + QLatin1Char('_') + md5(id)
        + (versioned ? QStringLiteral("_v8") : QString()) + QStringLiteral(".ini"));
}

// The file as it is on disk now: read from a copy, since this process's QSettings may still hold
// the client's own cached view of the file.
class FileOnDisk {
public:
    explicit FileOnDisk(const QString& path)
    {
        if (_copy.open() && QFile::exists(path)) {
            QFile source(path);
            if (source.open(QIODevice::ReadOnly))
                _copy.write(source.readAll());
        }
        _copy.close();
    }
    QStringList keys()
    {
        QSettings file(_copy.fileName(), QSettings::IniFormat);
        QStringList keys = file.allKeys();
        keys.sort();
        return keys;
    }
    QVariant value(const QString& key)
    {
        return QSettings(_copy.fileName(), QSettings::IniFormat).value(key);
    }

private:
    QTemporaryFile _copy;
};

QStringList keysOf(const QString& path)
{
    return FileOnDisk(path).keys();
}

QVariant valueOf(const QString& path, const QString& key)
{
    return FileOnDisk(path).value(key);
}

// --- Names, descriptions and labels ---

struct NameRow {
    bool output;
    const char* id;
    const char* name;
    const char* sanitised;
    bool likelyHeadset;
};

// The devices the server offers appear in the client's lists under their descriptions; a form
// factor of headset or headphone marks them as likely headsets; the names, descriptions, labels
// and linked-device labels the lists show follow from the bracket patterns of real devices.
TEST_F(AudioDevices, NamesDescriptionsAndLabelsOfPulseDevices)
{
    // Another microphone of the same maker, listed before the speaker's own.
    _plugs.plug(PulsePlugs::Input, "demo_studio_mic", "Mikrofon (Demo(R) Studio)");
    _plugs.plug(PulsePlugs::Input, "demo_mic", "Mikrofon (Demo(R) Audio)");
    _plugs.plug(PulsePlugs::Output, "demo_speaker", "Lautsprecher (Demo(R) Audio)");
    _plugs.plug(PulsePlugs::Output, "demo_headset", "Kopfhörer (Demo USB)", "headset");
    _plugs.plug(PulsePlugs::Input, "demo_headset_mic", "Mikrofon (Demo USB)", "headset");
    _plugs.plug(PulsePlugs::Output, "demo_indexed", "3- Demo Lautsprecher");
    _plugs.plug(PulsePlugs::Output, "demo_two", "Speaker (Left) (Right)  ");
    _plugs.plug(PulsePlugs::Output, "demo_combo", "Headset (Demo(R) Wireless)");
    _plugs.plug(PulsePlugs::Input, "demo_combo_mic", "Headset (Demo(R) Wireless)");

    const NameRow rows[] = {
        { false, "demo_studio_mic", "Mikrofon (Demo(R) Studio)", "Demo(R) Studio", false },
        { false, "demo_mic", "Mikrofon (Demo(R) Audio)", "Demo(R) Audio", false },
        { true, "demo_speaker", "Lautsprecher (Demo(R) Audio)", "Demo(R) Audio", false },
        { true, "demo_headset", "Kopfhörer (Demo USB)", "Demo USB", true },
        { false, "demo_headset_mic", "Mikrofon (Demo USB)", "Demo USB", true },
        { true, "demo_indexed", "3- Demo Lautsprecher", "Demo Lautsprecher", false },
        { true, "demo_two", "Speaker (Left) (Right)  ", "Left) (Right", false },
        { true, "korvanta_b", "Korvanta_B", "Korvanta_B", true }, // form factor headphone
        { true, "korvanta_a", "Korvanta_A", "Korvanta_A", false },
        { false, "korvanta_pipe", "Korvanta_Pipe", "Korvanta_Pipe", false },
    };
    QQmlContext context(qmlContext(client.window()));
    QObject* names = client
                         .eval(QStringLiteral(
                             "Qt.createQmlObject('import Korvanta.Util; AudioDeviceNameProcessor {}', app)"))
                         .value<QObject*>();
    ASSERT_NE(names, nullptr);
    context.setContextProperty(QStringLiteral("names"), names);
    for (const NameRow& row : rows) {
        const QString id = QString::fromLatin1(row.id);
        const QString name = QString::fromUtf8(row.name);
        SCOPED_TRACE(row.id);
        ASSERT_TRUE(listed(row.output, id, name));
        QObject* dev = deviceObject(row.output, id);
        EXPECT_EQ(dev->property("isLikelyHeadset").toBool(), row.likelyHeadset);
        EXPECT_EQ(
            evalIn(&context, QStringLiteral("names.getUserFriendlyDeviceName(dev)"), dev).toString(), name);
        EXPECT_EQ(evalIn(&context, QStringLiteral("names.getSanitisedDeviceName(dev)"), dev).toString(),
            QString::fromUtf8(row.sanitised));
    }

    // The system default pseudo-device names the real device it stands for; that device says it is
    // the system's; a change of the server's default moves both.
    const QString sameAsSystem = QStringLiteral("Same as system");
    const auto outputDesc = [&](const QString& id) {
        return evalIn(
            &context, QStringLiteral("names.getUserFriendlyOutputDeviceDesc(dev)"), deviceObject(true, id))
            .toString();
    };
    EXPECT_EQ(evalIn(&context, QStringLiteral("names.getUserFriendlyDeviceName(dev)"), deviceObject(true, {}))
                  .toString(),
        sameAsSystem);
    EXPECT_EQ(outputDesc({}), QStringLiteral("Korvanta_A"));
    EXPECT_EQ(outputDesc(QStringLiteral("korvanta_a")), sameAsSystem);
    EXPECT_EQ(outputDesc(QStringLiteral("demo_speaker")), QString());
    bool ok = false;
    pactl({ QStringLiteral("set-default-sink"), QStringLiteral("demo_speaker") }, &ok);
    ASSERT_TRUE(ok);
    pactl({ QStringLiteral("set-default-source"), QStringLiteral("demo_mic") }, &ok);
    ASSERT_TRUE(ok);
    const auto inputDesc = [&](const QString& id) {
        return evalIn(
            &context, QStringLiteral("names.getUserFriendlyInputDeviceDesc(dev)"), deviceObject(false, id))
            .toString();
    };
    EXPECT_TRUE(client.waitFor([&] {
        return outputDesc({}) == QStringLiteral("Lautsprecher (Demo(R) Audio)")
            && inputDesc({}) == QStringLiteral("Mikrofon (Demo(R) Audio)");
    })) << outputDesc({}).toStdString()
        << " / " << inputDesc({}).toStdString();
    EXPECT_EQ(inputDesc(QStringLiteral("demo_mic")), sameAsSystem);
    EXPECT_EQ(outputDesc(QStringLiteral("demo_speaker")), sameAsSystem);
    EXPECT_EQ(outputDesc(QStringLiteral("korvanta_a")), QString());

    // The selector labels name the current devices; the default pseudo-device is "Same as system".
    const auto labels = [&] {
        return evalIn(&context,
            QStringLiteral("names.getLabeledInputDeviceName() + '|' + "
                           "names.getLabeledOutputDeviceName()"))
            .toString();
    };
    EXPECT_EQ(labels(), QStringLiteral("Microphone (Same as system)|Speaker (Same as system)"));
    select(false, QStringLiteral("demo_mic"));
    select(true, QStringLiteral("demo_headset"));
    EXPECT_EQ(labels(), QStringLiteral("Microphone (Demo(R) Audio)|Speaker (Demo USB)"));

    // Linked devices: the labels of an output with its companion microphone, over the client's own
    // device lists. The audio controller that will hold the linked model in the main window is
    // not part of the client yet, so a small object named `app` holds it here for the labels.
    QObject* linked
        = client
              .eval(QStringLiteral(
                  "Qt.createQmlObject('import QtQml; import qtvexo; import Korvanta.Util; QtObject {"
                  " id: app; property QtObject audio: QtObject { property QtObject "
                  "linkedAudioDeviceProxyModel:"
                  " LinkedAudioDeviceProxyModel { inputDeviceModel: App.audioDeviceManager.inputDeviceModel;"
                  " outputDeviceModel: App.audioDeviceManager.outputDeviceModel } }"
                  " property QtObject info: LinkedAudioDeviceInfo {} }', app)"))
              .value<QObject*>();
    ASSERT_NE(linked, nullptr);
    context.setContextProperty(QStringLiteral("linked"), linked);
    struct LinkedRow {
        const char* output;
        const char* companion;
        const char* primary;
        const char* secondary;
        const char* tooltip;
    };
    const LinkedRow linkedRows[] = {
        // Another name: the microphone first, the speaker below it. The maker's other microphone
        // is not the speaker's companion.
        { "demo_speaker", "demo_mic", "Mikrofon (Demo(R) Audio)", "Lautsprecher (Demo(R) Audio)", "" },
        { "demo_headset", "demo_headset_mic", "Mikrofon (Demo USB)", "Kopfhörer (Demo USB)", "" },
        // One name for both: the sanitised name alone.
        { "demo_combo", "demo_combo_mic", "Demo(R) Wireless", "", "" },
        // The system default: both pseudo-devices, the real devices in the tooltip.
        { "", "", "Same as system", "", "Mikrofon (Demo(R) Audio) \u00b7 Lautsprecher (Demo(R) Audio)" },
    };
    for (const LinkedRow& row : linkedRows) {
        SCOPED_TRACE(row.output);
        evalIn(&context, QStringLiteral("linked.info.outputDevice = dev"),
            deviceObject(true, QString::fromLatin1(row.output)));
        EXPECT_EQ(evalIn(&context, QStringLiteral("linked.info.companionInputDevice === dev"),
                      deviceObject(false, QString::fromLatin1(row.companion)))
                      .toBool(),
            true)
            << evalIn(&context,
                   QStringLiteral("String(linked.info.companionInputDevice ? "
                                  "linked.info.companionInputDevice.name : null)"))
                   .toString()
                   .toStdString();
        EXPECT_EQ(evalIn(&context, QStringLiteral("linked.info.labelPrimary")).toString(),
            QString::fromUtf8(row.primary));
        EXPECT_EQ(evalIn(&context, QStringLiteral("linked.info.labelSecondary")).toString(),
            QString::fromUtf8(row.secondary));
        EXPECT_EQ(evalIn(&context, QStringLiteral("linked.info.tooltipText")).toString(),
            QString::fromUtf8(row.tooltip));
    }
}

// --- The settings file of each device ---

// Switching microphones writes the old one's file before the new one is read; each file holds its
// device's own changes and what device it belongs to; the system default loads the file of the
// real device it maps to and follows the server's default; a headset speaker (found by its form
// factor or declared by the user) lowers the microphone's voice-activity default; reset returns a
// device to its defaults.
TEST_F(AudioDevices, EachDeviceHasItsOwnFile)
{
    const std::string micModule = _plugs.plug(PulsePlugs::Input, "demo_mic", "Mikrofon (Demo(R) Audio)");
    _plugs.plug(PulsePlugs::Output, "demo_headset", "Kopfhörer (Demo USB)", "headset");
    ASSERT_TRUE(listed(false, QStringLiteral("demo_mic"), QStringLiteral("Mikrofon (Demo(R) Audio)")));
    ASSERT_TRUE(listed(true, QStringLiteral("demo_headset"), QStringLiteral("Kopfhörer (Demo USB)")));

    // The client starts on the system default, whose settings are the real default source's.
    const QString in = QStringLiteral("app.settingsAudioInputDevice");
    const QString out = QStringLiteral("app.settingsAudioOutputDevice");
    ASSERT_TRUE(client.waitForEval(
        in + QStringLiteral(".isReady && ") + in + QStringLiteral(".deviceId === 'korvanta_pipe'")));
    EXPECT_EQ(client.eval(in + QStringLiteral(".filename")).toString(),
        QStringLiteral("audio_input_") + md5(QStringLiteral("korvanta_pipe")) + QStringLiteral("_v8.ini"));
    EXPECT_EQ(client.eval(in + QStringLiteral(".deviceName")).toString(), QStringLiteral("Korvanta_Pipe"));
    ASSERT_TRUE(client.waitForEval(
        out + QStringLiteral(".isReady && ") + out + QStringLiteral(".deviceId === 'korvanta_a'")));
    EXPECT_EQ(client.eval(in + QStringLiteral(".modesVAD.value")).toInt(), 31);

    // The pipe source: noise reduction off, so the level in force is the one without it.
    client.eval(in + QStringLiteral(".enableDenoiser.value = false"));
    client.eval(in + QStringLiteral(".levelVAD.value = 0.3"));
    EXPECT_TRUE(client.waitForEval(
        QStringLiteral("Math.abs(App.audioDeviceManager.vadLevelWithoutDenoiser - 0.3) < 1e-6")));

    // To the other microphone: the pipe's file is written at once, with only its changes.
    const QString pipeFile = deviceFile(false, QStringLiteral("korvanta_pipe"));
    const QString micFile = deviceFile(false, QStringLiteral("demo_mic"));
    select(false, QStringLiteral("demo_mic"));
    ASSERT_TRUE(client.waitForEval(
        in + QStringLiteral(".isReady && ") + in + QStringLiteral(".deviceId === 'demo_mic'")));
    // (The old container goes at the next turn of the event loop, and writes as it goes.)
    const QStringList pipeKeys { QStringLiteral("DeviceInfo"), QStringLiteral("EnableDenoiser"),
        QStringLiteral("LevelVAD") };
    EXPECT_TRUE(client.waitFor([&] { return keysOf(pipeFile) == pipeKeys; }))
        << keysOf(pipeFile).join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(valueOf(pipeFile, QStringLiteral("EnableDenoiser")).toString(), QStringLiteral("false"));
    EXPECT_EQ(valueOf(pipeFile, QStringLiteral("DeviceInfo")).toStringList(),
        (QStringList { QStringLiteral("korvanta_pipe"), QString(), QStringLiteral("Korvanta_Pipe") }));
    EXPECT_EQ(client.eval(in + QStringLiteral(".enableDenoiser.value")).toBool(), true);
    client.eval(in + QStringLiteral(".levelVAD.value = 0.6")); // with noise reduction: the denoised level
    EXPECT_TRUE(client.waitFor([&] { return keysOf(micFile).contains(QStringLiteral("LevelVADDenoised")); }));
    EXPECT_EQ(
        keysOf(micFile), (QStringList { QStringLiteral("DeviceInfo"), QStringLiteral("LevelVADDenoised") }));
    EXPECT_EQ(valueOf(micFile, QStringLiteral("DeviceInfo")).toStringList(),
        (QStringList { QStringLiteral("demo_mic"), QString(), QStringLiteral("Mikrofon (Demo(R) Audio)") }));

    // Back to the system default: the pipe's values come back.
    select(false, QString());
    ASSERT_TRUE(client.waitForEval(in + QStringLiteral(".deviceId === 'korvanta_pipe' && ") + in
        + QStringLiteral(".enableDenoiser.value === false")));
    EXPECT_NEAR(client.eval(in + QStringLiteral(".levelVAD.value")).toDouble(), 0.3, 1e-9);

    // The server's default moves to the other microphone: the pseudo-device now loads that file.
    bool ok = false;
    pactl({ QStringLiteral("set-default-source"), QStringLiteral("demo_mic") }, &ok);
    ASSERT_TRUE(ok);
    ASSERT_TRUE(client.waitForEval(in + QStringLiteral(".deviceId === 'demo_mic'")));
    EXPECT_TRUE(client.eval(QStringLiteral("App.audioDeviceManager.inputDevice.isDefault")).toBool());
    EXPECT_NEAR(client.eval(in + QStringLiteral(".levelVAD.value")).toDouble(), 0.6, 1e-9);
    EXPECT_TRUE(client.waitForEval(
        QStringLiteral("Math.abs(App.audioDeviceManager.vadLevelWithDenoiser - 0.6) < 1e-6")));

    // A headset speaker found by its form factor: fewer voice-activity detectors by default.
    select(true, QStringLiteral("demo_headset"));
    ASSERT_TRUE(client.waitForEval(out + QStringLiteral(".deviceId === 'demo_headset'")));
    EXPECT_TRUE(client.eval(out + QStringLiteral(".isDetectedAsLikelyHeadset")).toBool());
    EXPECT_TRUE(client.waitForEval(in + QStringLiteral(".modesVAD.value === 7")));
    // A speaker the user declares a headset does the same, and its file keeps the declaration.
    select(true, QStringLiteral("korvanta_a"));
    ASSERT_TRUE(client.waitForEval(out + QStringLiteral(".deviceId === 'korvanta_a' && ") + in
        + QStringLiteral(".modesVAD.value === 31")));
    client.eval(out + QStringLiteral(".userDeviceType.value = 1"));
    EXPECT_TRUE(client.waitForEval(
        out + QStringLiteral(".isLikelyHeadset && ") + in + QStringLiteral(".modesVAD.value === 7")));
    EXPECT_FALSE(client.eval(out + QStringLiteral(".isDetectedAsLikelyHeadset")).toBool());
    // A stored mode is the microphone's own and stays whatever the speaker.
    client.eval(in + QStringLiteral(".modesVAD.value = 3"));
    client.eval(out + QStringLiteral(".levelVolume.value = 0.5"));
    EXPECT_TRUE(client.waitForEval(
        QStringLiteral("Math.abs(App.audioDeviceManager.volumeOutputModifier - 0.5) < 1e-6")));
    select(true, QStringLiteral("demo_headset"));
    ASSERT_TRUE(client.waitForEval(out + QStringLiteral(".deviceId === 'demo_headset'")));
    EXPECT_EQ(client.eval(in + QStringLiteral(".modesVAD.value")).toInt(), 3);
    EXPECT_TRUE(client.waitForEval(
        QStringLiteral("Math.abs(App.audioDeviceManager.volumeOutputModifier - 1.0) < 1e-6")));
    const QString speakerFile = deviceFile(true, QStringLiteral("korvanta_a"));
    EXPECT_TRUE(
        client.waitFor([&] { return valueOf(speakerFile, QStringLiteral("UserDeviceType")).toInt() == 1; }));
    EXPECT_EQ(valueOf(speakerFile, QStringLiteral("LevelVolume")).toDouble(), 0.5);

    // Reset: the microphone's file keeps only which device it belongs to.
    client.eval(in + QStringLiteral(".reset()"));
    EXPECT_EQ(client.eval(in + QStringLiteral(".modesVAD.value")).toInt(), 7);
    EXPECT_TRUE(client.waitFor([&] {
        return keysOf(micFile) == QStringList { QStringLiteral("DeviceInfo") };
    })) << keysOf(micFile).join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(client.logs().mentions("resetting audio input device:"));

    // The microphone goes away: the client falls back to the system default and its file.
    pactl({ QStringLiteral("set-default-source"), QStringLiteral("korvanta_pipe") }, &ok);
    select(false, QStringLiteral("demo_mic"));
    ASSERT_TRUE(client.waitForEval(QStringLiteral("!App.audioDeviceManager.inputDevice.isDefault")));
    _plugs.unplug(micModule);
    EXPECT_TRUE(client.waitForEval(
        in + QStringLiteral(".isReady && ") + in + QStringLiteral(".deviceId === 'korvanta_pipe'")));
    EXPECT_EQ(client.eval(in + QStringLiteral(".enableDenoiser.value")).toBool(), false);
}

// A microphone that was stored under a former identifier and is now found by its name under a new
// one takes its old file over under its new name; a device that already has a file of its own keeps
// it and leaves the old file alone.
TEST_F(AudioDevices, FormerIdentifiersFileIsTakenOver)
{
    const QString name = QStringLiteral("Mikrofon (Demo(R) Audio)");
    _plugs.plug(PulsePlugs::Input, "demo_mic_new", name.toStdString());
    ASSERT_TRUE(listed(false, QStringLiteral("demo_mic_new"), name));

    const QString former = deviceFile(false, QStringLiteral("demo_mic_old"), false);
    {
        QSettings file(former, QSettings::IniFormat);
        file.setValue(QStringLiteral("EnableDenoiser"), false);
        file.setValue(QStringLiteral("LevelVAD"), 0.25);
    }
    ASSERT_TRUE(QFile::exists(former));

    // As the stored choice is looked up: the old id and the device's name.
    EXPECT_TRUE(client
                    .eval(QStringLiteral("%1.findDevice('demo_mic_old', %2) === %3")
                              .arg(model(false), js(name), device(false, QStringLiteral("demo_mic_new"))))
                    .toBool());
    EXPECT_EQ(
        client.eval(device(false, QStringLiteral("demo_mic_new")) + QStringLiteral(".fallbackId")).toString(),
        QStringLiteral("demo_mic_old"));
    select(false, QStringLiteral("demo_mic_new"));
    const QString in = QStringLiteral("app.settingsAudioInputDevice");
    ASSERT_TRUE(client.waitForEval(
        in + QStringLiteral(".isReady && ") + in + QStringLiteral(".deviceId === 'demo_mic_new'")));
    EXPECT_EQ(
        client.eval(in + QStringLiteral(".deviceFallbackId")).toString(), QStringLiteral("demo_mic_old"));
    EXPECT_EQ(client.eval(in + QStringLiteral(".enableDenoiser.value")).toBool(), false);
    EXPECT_NEAR(client.eval(in + QStringLiteral(".levelVAD.value")).toDouble(), 0.25, 1e-9);
    const QString current = deviceFile(false, QStringLiteral("demo_mic_new"));
    EXPECT_FALSE(QFile::exists(former));
    EXPECT_TRUE(QFile::exists(current));

    // Away and back with another former file lying there: the device's own file wins.
    {
        QSettings file(former, QSettings::IniFormat);
        file.setValue(QStringLiteral("EnableDenoiser"), true);
        file.setValue(QStringLiteral("LevelVAD"), 0.7);
    }
    select(false, QString());
    ASSERT_TRUE(client.waitForEval(in + QStringLiteral(".deviceId === 'korvanta_pipe'")));
    select(false, QStringLiteral("demo_mic_new"));
    ASSERT_TRUE(client.waitForEval(in + QStringLiteral(".deviceId === 'demo_mic_new'")));
    EXPECT_EQ(client.eval(in + QStringLiteral(".enableDenoiser.value")).toBool(), false);
    EXPECT_NEAR(client.eval(in + QStringLiteral(".levelVAD.value")).toDouble(), 0.25, 1e-9);
    EXPECT_TRUE(QFile::exists(former));
    const QStringList deviceInfo { QStringLiteral("demo_mic_new"), QStringLiteral("demo_mic_old"), name };
    EXPECT_TRUE(client.waitFor([&] {
        return valueOf(current, QStringLiteral("DeviceInfo")).toStringList() == deviceInfo;
    })) << valueOf(current, QStringLiteral("DeviceInfo")).toStringList().join(QLatin1Char(',')).toStdString();
}

// --- Push-to-talk ---

// Real key presses through XTest, seen by the client's desktop-wide key listener.
class Keyboard {
public:
    explicit Keyboard(Display* display)
        : _display(display)
    {
    }
    void key(KeySym sym, bool down)
    {
        XTestFakeKeyEvent(
            _display, XKeysymToKeycode(_display, sym), down ? x11::True : x11::False, CurrentTime);
        XFlush(_display);
    }
    void tap(KeySym sym)
    {
        key(sym, true);
        key(sym, false);
    }

private:
    Display* _display;
};

// Ctrl, then Shift held, Shift released: Ctrl+Shift is recorded, and Enter stores it; Escape, an
// Enter with nothing recorded and leaving the audio page cancel without touching the stored keys.
// While recording the main window's shortcuts are off: Ctrl+Shift+T, which switches the theme,
// is recorded and does nothing else.
TEST_F(AudioDevices, PushToTalkKeysRecordedFromTheKeyboard)
{
    auto* display = static_cast<Display*>(client.x().display());
    Keyboard keyboard(display);
    const QString helper = QStringLiteral("app.pttKeyRecorderHelper");
    const QString stored = QStringLiteral("JSON.stringify(app.settings.pushToTalkKeys.value)");
    const QString darkTheme = QStringLiteral("app.settings.darkTheme.value");
    const auto list = [](std::initializer_list<int> keys) {
        QJsonArray array;
        for (int key : keys)
            array.append(key);
        return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
    };
    const auto themeShortcut = [&] {
        keyboard.key(XK_Control_L, true);
        keyboard.key(XK_Shift_L, true);
        keyboard.tap(XK_t);
        keyboard.key(XK_Shift_L, false);
        keyboard.key(XK_Control_L, false);
    };
    const QString initial = list({ Qt::Key_Control });
    ASSERT_EQ(client.eval(stored).toString(), initial);

    // The window has the keyboard: the theme shortcut works.
    client.window()->requestActivate();
    XSetInputFocus(display, static_cast<Window>(client.window()->winId()), RevertToParent, CurrentTime);
    XSync(display, x11::False);
    ASSERT_TRUE(client.waitFor([&] { return client.window()->isActive(); }));
    const bool themeBefore = client.eval(darkTheme).toBool();
    themeShortcut();
    ASSERT_TRUE(client.waitFor([&] { return client.eval(darkTheme).toBool() != themeBefore; }));

    client.eval(QStringLiteral("app.advancedSettingsPanel = app.settingsPanelAudio"));
    client.eval(QStringLiteral("app.advancedSettingsOpen = true"));
    ASSERT_TRUE(client.eval(helper + QStringLiteral(".canEnableRecording")).toBool());
    const auto startRecording = [&] {
        client.eval(helper + QStringLiteral(".enabled = true"));
        return !client.eval(QStringLiteral("app.shortcutsMain.enabled")).toBool();
    };
    const QString ended = QStringLiteral("!%1.enabled && app.shortcutsMain.enabled").arg(helper);

    // Ctrl+Shift+T is recorded, not acted on; Escape then leaves the stored keys as they were.
    ASSERT_TRUE(startRecording());
    themeShortcut();
    ASSERT_TRUE(client.waitForEval(helper + QStringLiteral(".pressedKeys.length === 0 && ") + helper
        + QStringLiteral(".lastSequence.length === 3")));
    EXPECT_EQ(client.eval(QStringLiteral("JSON.stringify(%1.lastSequence)").arg(helper)).toString(),
        list({ Qt::Key_Control, Qt::Key_Shift, Qt::Key_T }));
    keyboard.tap(XK_Escape);
    EXPECT_TRUE(client.waitForEval(ended));
    EXPECT_EQ(client.eval(helper + QStringLiteral(".lastSequence.length")).toInt(), 0);
    EXPECT_EQ(client.eval(stored).toString(), initial);
    EXPECT_EQ(client.eval(darkTheme).toBool(), !themeBefore);
    // The shortcuts are back.
    themeShortcut();
    EXPECT_TRUE(client.waitFor([&] { return client.eval(darkTheme).toBool() == themeBefore; }));

    // Enter with nothing recorded.
    ASSERT_TRUE(startRecording());
    keyboard.tap(XK_Return);
    EXPECT_TRUE(client.waitForEval(ended));
    EXPECT_EQ(client.eval(stored).toString(), initial);

    // Ctrl, Shift, Shift released, Ctrl released, Enter.
    ASSERT_TRUE(startRecording());
    keyboard.key(XK_Control_L, true);
    keyboard.key(XK_Shift_L, true);
    ASSERT_TRUE(client.waitForEval(helper + QStringLiteral(".pressedKeys.length === 2")));
    EXPECT_FALSE(client.eval(helper + QStringLiteral(".sequenceRecordingFinished")).toBool());
    keyboard.key(XK_Shift_L, false);
    keyboard.key(XK_Control_L, false);
    ASSERT_TRUE(client.waitForEval(helper + QStringLiteral(".pressedKeys.length === 0")));
    const QString ctrlShift = list({ Qt::Key_Control, Qt::Key_Shift });
    EXPECT_EQ(
        client.eval(QStringLiteral("JSON.stringify(%1.lastSequence)").arg(helper)).toString(), ctrlShift);
    EXPECT_TRUE(client.eval(helper + QStringLiteral(".validSequence")).toBool());
    keyboard.tap(XK_Return);
    EXPECT_TRUE(client.waitForEval(ended));
    EXPECT_EQ(client.eval(stored).toString(), ctrlShift);
    EXPECT_EQ(client.eval(helper + QStringLiteral(".lastSequence.length")).toInt(), 0);

    // Leaving the audio page ends a recording; the stored keys stay.
    ASSERT_TRUE(startRecording());
    keyboard.key(XK_Alt_L, true);
    ASSERT_TRUE(client.waitForEval(helper + QStringLiteral(".pressedKeys.length === 1")));
    client.eval(QStringLiteral("app.advancedSettingsPanel = app.settingsPanelGeneral"));
    EXPECT_TRUE(client.waitForEval(ended));
    keyboard.key(XK_Alt_L, false);
    EXPECT_EQ(client.eval(stored).toString(), ctrlShift);
    client.eval(QStringLiteral("app.advancedSettingsOpen = false"));
}

} // namespace
