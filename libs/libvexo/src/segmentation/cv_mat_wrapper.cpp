/*
 * Implements the script-callable matrix operations that produce or fill another wrapper. Both
 * copyTo and convertTo go through writeInto, which resolves the destination, runs the OpenCV step
 * on its matrix and then raises its change signal; clone instead creates a new wrapper in the
 * engine this object belongs to.
 */
#include "segmentation/cv_mat_wrapper.h"

#include <functional>

#include <QJSEngine>

#include "core/flog.h"

namespace {

// Writes into the wrapper a script value holds and announces it. OpenCV errors never pass through
// the script engine: they end here as a critical record.
void writeInto(const char* signature, const QJSValue& dstValue, const std::function<void(cv::Mat&)>& step)
{
    CVMatWrapper* dst = CVMatWrapper::fromValue(dstValue);
    if (!dst) {
        FLOG_CRITICAL << signature << "Don't call me without a valid"
                      << "dst"
                      << "CVMat argument!";
        return;
    }
    try {
        step(dst->mat());
        // Emitted after every successful write, even at an unchanged size, because type and
        // channels share this signal.
        emit dst->sizeChanged();
    } catch (const std::exception& e) {
        FLOG_CRITICAL << signature << "OpenCV error: " << e.what();
    }
}

} // namespace

CVMatWrapper::CVMatWrapper(cv::Mat mat, QObject* parent)
    : QObject(parent)
    , _mat(std::move(mat))
{
}

CVMatWrapper* CVMatWrapper::fromValue(const QJSValue& value)
{
    return qobject_cast<CVMatWrapper*>(value.toQObject());
}

QJSValue CVMatWrapper::clone() const
{
    QJSEngine* engine = qjsEngine(this);
    if (!engine) {
        FLOG_DEBUG << Q_FUNC_INFO << "No engine associated!" << flog::objField(this);
        return QJSValue(QJSValue::UndefinedValue);
    }
    // The clone has its own pixels, and having no parent it is owned by the script engine's
    // garbage collector.
    return engine->newQObject(new CVMatWrapper(_mat.clone()));
}

void CVMatWrapper::copyTo(QJSValue dstValue)
{
    writeInto(Q_FUNC_INFO, dstValue, [this](cv::Mat& dst) { _mat.copyTo(dst); });
}

void CVMatWrapper::convertTo(QJSValue dstValue, int rtype, double alpha, double beta) const
{
    writeInto(Q_FUNC_INFO, dstValue, [&](cv::Mat& dst) { _mat.convertTo(dst, rtype, alpha, beta); });
}
