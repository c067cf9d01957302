#include "segmentation/cv_mat_wrapper.h"

#include <QJSEngine>

#include "core/flog.h"

namespace {

// OpenCV errors never pass through the script engine: they end here as a critical record.
template <typename F> void runCaught(const char* signature, F step)
{
    try {
        step();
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
    return engine->newQObject(new CVMatWrapper(_mat.clone()));
}

void CVMatWrapper::copyTo(QJSValue dstValue)
{
    CVMatWrapper* dst = fromValue(dstValue);
    if (!dst) {
        FLOG_CRITICAL << Q_FUNC_INFO << "Don't call me without a valid"
                      << "dst"
                      << "CVMat argument!";
        return;
    }
    runCaught(Q_FUNC_INFO, [&] {
        _mat.copyTo(dst->mat());
        emit dst->sizeChanged();
    });
}

void CVMatWrapper::convertTo(QJSValue dstValue, int rtype, double alpha, double beta) const
{
    CVMatWrapper* dst = fromValue(dstValue);
    if (!dst) {
        FLOG_CRITICAL << Q_FUNC_INFO << "Don't call me without a valid"
                      << "dst"
                      << "CVMat argument!";
        return;
    }
    runCaught(Q_FUNC_INFO, [&] {
        _mat.convertTo(dst->mat(), rtype, alpha, beta);
        emit dst->sizeChanged();
    });
}
