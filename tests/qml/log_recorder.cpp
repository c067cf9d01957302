/*
 * Copies what the global logger writes into one process-wide list that QML can read. The hook
 * turns records into maps while recording is on; the recorder's methods switch recording and hand
 * out the list. Nothing is kept until both installHook and start have run.
 */
#include "log_recorder.h"

#include <QMutex>
#include <QMutexLocker>
#include <QVariantMap>
#include <memory>

#include "core/flog.h"

namespace {

// Shared by the hook, which the logger owns for the rest of the process, and every recorder.
struct Store {
    QMutex mutex;
    bool recording = false;
    QVariantList records;
};

Store& store()
{
    static Store instance;
    return instance;
}

class RecordingHook : public flog::output_hook {
public:
    void write(const flog::record& rec) override
    {
        Store& kept = store();
        QMutexLocker lock(&kept.mutex);
        // Tested under the lock, so no record is added once stop has returned, until the next
        // start.
        if (!kept.recording) {
            return;
        }
        QVariantMap fields;
        for (const flog::field& field : rec.fields) {
            // A key that occurs twice in a record keeps its last value.
            fields.insert(QString::fromStdString(field.key), QString::fromStdString(field.value));
        }
        kept.records.append(QVariantMap { { QStringLiteral("level"), rec.lvl },
            { QStringLiteral("message"), QString::fromStdString(rec.messageText()) },
            { QStringLiteral("fields"), fields } });
    }
};

} // namespace

void LogRecorder::installHook()
{
    // The static's initializer runs once, so repeated calls add no second hook, which would store
    // each record twice.
    static const bool installed = [] {
        flog::global_logger.add_hook(std::make_unique<RecordingHook>());
        return true;
    }();
    Q_UNUSED(installed);
}

void LogRecorder::start()
{
    Store& kept = store();
    QMutexLocker lock(&kept.mutex);
    kept.records.clear();
    kept.recording = true;
}

void LogRecorder::stop()
{
    Store& kept = store();
    QMutexLocker lock(&kept.mutex);
    kept.recording = false;
}

QVariantList LogRecorder::records() const
{
    Store& kept = store();
    QMutexLocker lock(&kept.mutex);
    // The list is copied under the lock; later records don't change the caller's copy.
    return kept.records;
}
