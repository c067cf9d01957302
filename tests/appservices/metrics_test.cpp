// Metrics from native code: a receiver on another thread gets queued sample points, the warnings
// of metrics that cannot sample, and the histogram's bound on the values it keeps.

#include <QCoreApplication>
#include <QMutex>
#include <QThread>

#include <gtest/gtest.h>

#include "appservices/gauge_histogram_metrics.h"
#include "log_capture.h"
#include "qmltypes/register_all_types.h"
#include "spin_until.h"

namespace {

// Sends sample points from metrics to a receiver and reads what arrives. A metric collects its
// name, tags and fields, and createSamplePoint() turns them into one point, or into a log record
// if something is missing. RecordingReceiver notes the thread it was called on, and a mutex guards
// its list because the test reads it from another thread. The histogram test connects to the
// samplePoint signal instead and needs no receiver.
class RecordingReceiver : public metrics::MetricsReceiver {
public:
    struct Point {
        QString measurement;
        metrics::TagMap tags;
        metrics::FieldMap fields;
        QThread* thread;
    };
    void processSamplePoint(QString measurementName, metrics::TagMap tags, metrics::FieldMap fields) override
    {
        QMutexLocker lock(&mutex);
        points.append({ measurementName, tags, fields, QThread::currentThread() });
    }
    QList<Point> taken()
    {
        // The list is copied under the lock, so the caller's copy is not touched by later points.
        QMutexLocker lock(&mutex);
        return points;
    }

private:
    QMutex mutex;
    QList<Point> points;
};

metrics::MetricsTag* tag(QObject* parent, const QString& name, const QString& value)
{
    // The parent owns the object, so the metric deletes its tags and fields.
    auto* t = new metrics::MetricsTag(parent);
    t->setName(name);
    t->setValue(value);
    return t;
}

metrics::MetricsField* field(QObject* parent, const QString& name, const QVariant& value)
{
    auto* f = new metrics::MetricsField(parent);
    f->setName(name);
    f->setValue(value);
    return f;
}

TEST(Metrics, AReceiverOnAnotherThreadGetsQueuedPoints)
{
    libvexo::registerAllTypes();
    QThread thread;
    RecordingReceiver receiver;
    receiver.moveToThread(&thread);
    thread.start();

    metrics::EventMetrics metric;
    metric.setMeasurement("rtt");
    metric.append(tag(&metric, "t", "old"));
    // A second tag of the same name replaces the first: the point carries only t = new.
    metric.append(tag(&metric, "t", "new"));
    metric.append(tag(&metric, "room", "r1"));
    metric.append(field(&metric, "ms", 12));
    metric.setReceiver(&receiver);
    metric.createSamplePoint();
    // The receiver lives on the other thread, so the point arrives some time after
    // createSamplePoint() has returned.
    ASSERT_TRUE(spinUntil([&] { return receiver.taken().size() == 1; }));
    const auto point = receiver.taken().first();
    EXPECT_EQ(point.thread, &thread);
    EXPECT_EQ(point.measurement, "rtt");
    EXPECT_EQ(point.tags, (metrics::TagMap { { "room", "r1" }, { "t", "new" } }));
    EXPECT_EQ(point.fields.value("ms").toInt(), 12);

    // Without a receiver the point still leaves through the signal, to nobody.
    metric.setReceiver(nullptr);
    metric.createSamplePoint();
    thread.quit();
    thread.wait();
    receiver.moveToThread(QThread::currentThread());
    // The point sent after the receiver was taken away is not among them.
    EXPECT_EQ(receiver.taken().size(), 1);
}

TEST(Metrics, MetricsThatCannotSampleSaySo)
{
    LogCapture::instance().clear();
    metrics::EventMetrics metric;
    metric.append(tag(&metric, "b", "2"));
    metric.append(tag(&metric, "a", "1"));
    // Both the name and a field are missing here; the missing name is what gets reported.
    metric.createSamplePoint();
    EXPECT_EQ(LogCapture::instance()
                  .withMessage("cannot create sample point because measurement name is empty")
                  .size(),
        1u);
    metric.setMeasurement("m");
    metric.createSamplePoint();
    const auto records = LogCapture::instance().withMessage("no MetricFields found on Metric");
    ASSERT_EQ(records.size(), 1u);
    // Tags are listed by name, not in the order they were added, which was b, then a.
    EXPECT_EQ(records[0].field("tags"), "[{a:1},{b:2}]");
    EXPECT_EQ(records[0].field("measurement"), "m");
    EXPECT_EQ(metrics::formatTags({}), "[]");
}

TEST(Metrics, TheHistogramKeepsTheNewestValues)
{
    LogCapture::instance().clear();
    metrics::HistogramMetrics histogram;
    histogram.setMeasurement("h");
    QList<metrics::FieldMap> points;
    QObject::connect(&histogram, &metrics::EventMetrics::samplePoint,
        [&](const QString&, const metrics::TagMap&, const metrics::FieldMap& fields) { points << fields; });
    // Five values more than the histogram keeps. The oldest, 1 to 5, give way, so the smallest one
    // left is 6.
    const int total = int(metrics::HistogramMetrics::maxSamples) + 5;
    for (int i = 1; i <= total; ++i) {
        histogram.setValue(i);
    }
    histogram.createSamplePoint();
    ASSERT_EQ(points.size(), 1);
    EXPECT_EQ(points[0].value("count").toLongLong(), qint64(metrics::HistogramMetrics::maxSamples));
    EXPECT_EQ(points[0].value("min").toDouble(), 6.0);
    EXPECT_EQ(points[0].value("max").toDouble(), double(total));
    const auto dropped = LogCapture::instance().withMessage("histogram samples dropped");
    // One record for the whole sample point, with the number of lost values, rather than one per
    // value.
    ASSERT_EQ(dropped.size(), 1u);
    EXPECT_EQ(dropped[0].field("dropped"), "5");

    // The sample point has emptied the histogram, so a single new value drops nothing and no
    // second record appears.
    histogram.setValue(1);
    histogram.createSamplePoint();
    EXPECT_EQ(LogCapture::instance().withMessage("histogram samples dropped").size(), 1u);
}

} // namespace
