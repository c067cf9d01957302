/*
 * Gives scripts run by a QJSEngine a set of OpenCV image operations. An operation receives its
 * images as QJSValue arguments, unwraps them with CVMatWrapper::fromValue, runs the cv call
 * through guard and leaves the result in the matrix of the dst wrapper, so scripts chain steps by
 * passing one call's dst as the next call's src. Bad arguments are logged and end the call early,
 * while a C++ exception becomes the exceptionOccurred signal and never reaches the engine. The
 * free helpers above the class hold the pixel work that several operations share, and the bitwise
 * operations all go through one common routine.
 */
#include "segmentation/opencv_script_interface.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QJSEngine>
#include <QMap>
#include <QMetaMethod>
#include <QTextStream>
#include <opencv2/imgproc.hpp>

#include "core/flog.h"
#include "segmentation/opencv_ocl_processing.h"
#include "segmentation/stack_blur.h"
#include "video/video_frame_mapper.h"

// The argument checks: the first failing one ends the operation.
#define CV_CHECK_PAIR(src, dst)                                                                              \
    CVMatWrapper* src = CVMatWrapper::fromValue(src##Value);                                                 \
    CVMatWrapper* dst = CVMatWrapper::fromValue(dst##Value);                                                 \
    if (!src || !dst) {                                                                                      \
        FLOG_CRITICAL << Q_FUNC_INFO << "Don't call me without valid"                                        \
                      << "src"                                                                               \
                      << "and"                                                                               \
                      << "dst"                                                                               \
                      << "CVMat arguments!";                                                                 \
        return;                                                                                              \
    }
// Declares var in the enclosing scope and returns from the calling method on failure, so it fits
// only methods returning void and each var name can be used once per scope.
#define CV_CHECK_ONE(var, value, name)                                                                       \
    CVMatWrapper* var = CVMatWrapper::fromValue(value);                                                      \
    if (!var) {                                                                                              \
        FLOG_CRITICAL << Q_FUNC_INFO << "Don't call me without a valid" << name << "CVMat argument!";        \
        return;                                                                                              \
    }
// One guarded step, reported with its own text.
#define CV_GUARD(...)                                                                                        \
    if (!guard([&] { __VA_ARGS__; }, #__VA_ARGS__, Q_FUNC_INFO)) {                                           \
        return;                                                                                              \
    }

namespace openCVUtils {

cv::Mat imread(const QString& filePath, QString* errorMsg)
{
    return loadImageAsMat(filePath, errorMsg);
}

// Saturates to 8 bits without scaling, so a float image in 0..1 ends up as 0 or 1. The colour
// conversion throws on a one-channel matrix, which is why the script-facing imwrite calls this
// under its guard.
bool imwrite(const QString& filePath, const cv::Mat& mat, QString* errorMsg)
{
    cv::Mat converted;
    mat.convertTo(converted, CV_8U);
    cv::cvtColor(converted, converted, cv::COLOR_BGR2BGRA);
    // The QImage constructor only wraps the buffer of converted, with the matrix step as bytes per
    // line; copy() gives the image its own pixels, independent of converted's lifetime.
    const QImage image = QImage(converted.data, converted.cols, converted.rows,
        static_cast<qsizetype>(converted.step[0]), QImage::Format_RGB32)
                             .copy();
    QImageWriter writer(filePath);
    const bool ok = writer.write(image);
    // The message pointer is optional, and success clears it so that no stale text remains.
    if (errorMsg) {
        *errorMsg = ok ? QString() : writer.errorString();
    }
    return ok;
}

} // namespace openCVUtils

namespace utils {
// Box and Gaussian kernels need an odd size to have a centre pixel. Examples: 4 gives 5, 7 stays
// 7, and 0 or -3 gives 1, which means no blur along that axis. The addition cannot overflow, since
// the largest int is itself odd.
int makeOdd(int k)
{
    if (k < 1) {
        return 1;
    }
    return k % 2 == 1 ? k : k + 1;
}
} // namespace utils

namespace {

// An empty or single-channel input is returned as it is, sharing its pixel buffer with the
// caller's matrix; only with two or more channels is a new matrix filled. Clone the result before
// writing to it if the source must stay unchanged.
cv::Mat getFirstMatChannel(const cv::Mat& m)
{
    if (!m.empty() && m.channels() >= 2) {
        cv::Mat first;
        cv::extractChannel(m, first, 0);
        return first;
    }
    return m;
}

// The result is a view into m, not a copy, so callers clone it when it must outlive or differ from
// m. With 100 columns, left 30 and right 70 leave a width of 0 and throw; left 30 and right 69
// leave one column. A negative margin passes this check and is rejected by cv's own bounds
// assertion on the rectangle.
cv::Mat cropMatBorders(const cv::Mat& m, int top, int bottom, int left, int right)
{
    const int width = m.cols - left - right;
    const int height = m.rows - top - bottom;
    if (width <= 0 || height <= 0) {
        throw std::invalid_argument("Cropping dimensions exceed image size.");
    }
    return m(cv::Rect(left, top, width, height));
}

// An 8-bit single-channel source is returned without copying. Anything else must have 3 or 4
// channels for cvtColor, and float values are rounded rather than scaled, so a grey of 0.4 becomes
// 0.
cv::Mat greyOf(const cv::Mat& src)
{
    if (src.type() == CV_8UC1) {
        return src;
    }
    cv::Mat grey;
    cv::cvtColor(src, grey, cv::COLOR_RGB2GRAY);
    grey.convertTo(grey, CV_8U);
    return grey;
}

// Returned by reference because buildMethodInfos compares an iterator from constFind with
// constEnd, and both must come from the same map. A method without an entry is listed by its
// signature alone.
const QMap<QString, QString>& methodDescriptions()
{
    static const QMap<QString, QString> descriptions {
        { QStringLiteral("methodInfos"), QStringLiteral("returns an array of method signatures") },
        { QStringLiteral("dumpMethodInfos"), QStringLiteral("dumps all method infos to a text file") },
        { QStringLiteral("newMat"), QStringLiteral("returns a new empty cv Mat object") },
    };
    return descriptions;
}

} // namespace

// Turns a hard mask into a soft ramp centred on its edge, reaching maxDistance / 2 to either side.
// With maxDistance 10 and gamma 1, a pixel at distance 3 inside gives 3 / 10 + 0.5 = 0.8, so 204;
// one at distance 5 outside gives 0. The mask must be single-channel and on the 0..255 scale: 128
// counts as outside, 129 as inside.
cv::Mat featherMask(const cv::Mat& mask, float maxDistance, float gamma)
{
    cv::Mat binary;
    cv::threshold(mask, binary, 128, 255, cv::THRESH_BINARY);
    // distanceTransform accepts only 8-bit input, and threshold keeps the depth of the mask.
    binary.convertTo(binary, CV_8U);
    if (maxDistance <= 0) {
        return binary;
    }
    // distanceTransform measures the distance to the nearest zero pixel, so the inside distance
    // comes from the mask and the outside distance from its inverse. At each pixel one of the two
    // is 0, which makes their difference a signed distance.
    cv::Mat inverse;
    cv::bitwise_not(binary, inverse);
    cv::Mat distIn;
    cv::Mat distOut;
    cv::distanceTransform(binary, distIn, cv::DIST_L2, cv::DIST_MASK_5);
    cv::distanceTransform(inverse, distOut, cv::DIST_L2, cv::DIST_MASK_5);
    cv::Mat t = (distIn - distOut) / maxDistance + 0.5;
    // Clamping comes before the power: cv::pow uses absolute values for fractional exponents, so
    // negative values far outside would otherwise turn into foreground.
    t = cv::max(cv::min(t, 1.0), 0.0);
    // A gamma above 1 pulls the ramp inwards and one below 1 pushes it outwards; the ends 0 and 1
    // stay put. With gamma 2, the midpoint 0.5 becomes 0.25, so 64 instead of 128.
    if (gamma != 1.0F) {
        cv::pow(t, gamma, t);
    }
    cv::Mat result;
    t.convertTo(result, CV_8U, 255.0);
    return result;
}

CVImProcWrapper::CVImProcWrapper(QObject* parent)
    : QObject(parent)
{
}

// Returns false when the step threw, after reporting it, and CV_GUARD then leaves the calling
// method. The step runs as a lambda capturing by reference, so results needed later must be
// declared before the guarded step. A step of several statements may have changed dst before it
// threw; nothing is rolled back.
bool CVImProcWrapper::guard(const std::function<void()>& step, const char* expression, const char* signature)
{
    try {
        step();
        return true;
    } catch (const std::exception& e) {
        reportException(signature, QString::fromUtf8(expression), QString::fromUtf8(e.what()));
    } catch (...) {
        reportException(
            signature, QString::fromUtf8(expression), QStringLiteral("Unknown exception raised from cv."));
    }
    return false;
}

void CVImProcWrapper::reportException(const char* signature, const QString& expression, const QString& error)
{
    // The three-argument form of arg replaces all markers in one pass, so a percent sign followed
    // by a digit in the expression or error text is not taken for a marker.
    emit exceptionOccurred(QStringLiteral("Exception raised in '%1' from expression '%2':\n%3")
                               .arg(QString::fromUtf8(signature), expression, error));
}

// Starts at methodOffset to leave out what is inherited from the base classes. The filter keeps
// public invokable methods and drops signals and slots. moc registers a method with default
// arguments once per shorter form, so such a method appears several times.
QStringList CVImProcWrapper::buildMethodInfos() const
{
    QStringList infos;
    const QMetaObject* meta = metaObject();
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.access() != QMetaMethod::Public || method.methodType() != QMetaMethod::Method) {
            continue;
        }
        QStringList parameters;
        const QList<QByteArray> types = method.parameterTypes();
        const QList<QByteArray> names = method.parameterNames();
        for (int p = 0; p < types.size(); ++p) {
            parameters.append(QString::fromLatin1(types[p] + ' ' + names.value(p)));
        }
        const QString name = QString::fromLatin1(method.name());
        const QString head
            = QStringLiteral("%1 %2(%3)")
                  .arg(QString::fromLatin1(method.typeName()), name, parameters.join(QStringLiteral(", ")));
        const auto description = methodDescriptions().constFind(name);
        infos.append(description == methodDescriptions().constEnd()
                ? head
                : QStringLiteral("%1:\n\t%2\n").arg(head, *description));
    }
    return infos;
}

// qjsEngine finds an engine only once this object has been exposed to one; before that, the result
// is undefined instead of an array.
QJSValue CVImProcWrapper::methodInfos()
{
    QJSEngine* engine = qjsEngine(this);
    const QStringList infos = buildMethodInfos();
    if (!engine) {
        return QJSValue(QJSValue::UndefinedValue);
    }
    QJSValue array = engine->newArray(static_cast<uint>(infos.size()));
    for (int i = 0; i < infos.size(); ++i) {
        array.setProperty(static_cast<quint32>(i), infos[i]);
    }
    return array;
}

void CVImProcWrapper::dumpMethodInfos(QString filePath)
{
    QFile file(filePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        FLOG_CRITICAL << "Failed to open file for writing." << flog::objField(this)
                      << flog::field("filePath", filePath) << flog::field("error", file.errorString());
        return;
    }
    QByteArray text = "available `cv` methods:\n(NOTE: QJSValue means a cv Mat object, i.e. an image)\n";
    // The rule of 53 dashes matches the length of the NOTE line above it.
    text += QByteArray(53, '-') + "\n";
    text += buildMethodInfos().join(QLatin1Char('\n')).toUtf8();
    text += "\n";
    file.write(text);
}

// newQObject puts the parentless wrapper under JavaScript ownership, so the garbage collector
// deletes it once no script refers to it. C++ code must not hold on to the pointer.
QJSValue CVImProcWrapper::newMat()
{
    QJSEngine* engine = qjsEngine(this);
    if (!engine) {
        FLOG_DEBUG << Q_FUNC_INFO << "No engine associated!" << flog::objField(this);
        return QJSValue(QJSValue::UndefinedValue);
    }
    return engine->newQObject(new CVMatWrapper);
}

void CVImProcWrapper::imread(QString filePath, QJSValue dstValue)
{
    CV_CHECK_ONE(dst, dstValue, "dst")
    QString errorMsg;
    // dst takes whatever the loader returned, even when an error is reported, and listeners are
    // told about the size in both cases.
    dst->mat() = openCVUtils::imread(filePath, &errorMsg);
    if (!errorMsg.isEmpty()) {
        reportException(Q_FUNC_INFO, QStringLiteral("openCVUtils::imread(filePath, &errorMsg)"), errorMsg);
    }
    emit dst->sizeChanged();
}

void CVImProcWrapper::imwrite(QString filePath, QJSValue srcValue)
{
    CV_CHECK_ONE(src, srcValue, "src")
    QString errorMsg;
    // There are two ways to fail: an exception is reported by the guard and returns, while a
    // writer that merely refuses leaves ok false and its reason in errorMsg. Both variables live
    // outside the guarded lambda so they can be read after it.
    bool ok = false;
    CV_GUARD(ok = openCVUtils::imwrite(filePath, src->mat(), &errorMsg))
    if (!ok) {
        reportException(
            Q_FUNC_INFO, QStringLiteral("openCVUtils::imwrite(filePath, src->mat(), &errorMsg)"), errorMsg);
    }
}

// A zero width or height makes cv throw, as no scale factors are given to derive it from. The
// guard then returns before sizeChanged, so the signal follows a successful resize only.
void CVImProcWrapper::resize(QJSValue srcValue, QJSValue dstValue, int width, int height)
{
    CV_CHECK_PAIR(src, dst)
    CV_GUARD(cv::resize(src->mat(), dst->mat(), cv::Size(width, height), 0, 0, cv::INTER_LINEAR))
    emit dst->sizeChanged();
}

void CVImProcWrapper::toGrayscale(QJSValue srcValue, QJSValue dstValue)
{
    // cvtColor rejects one-channel input, so an image that is already 8-bit grey is copied
    // instead.
    CV_CHECK_PAIR(src, dst)
    if (src->mat().type() == CV_8UC1) {
        CV_GUARD(src->mat().copyTo(dst->mat()))
        emit dst->sizeChanged();
        return;
    }
    CV_GUARD(cv::cvtColor(src->mat(), dst->mat(), cv::COLOR_RGB2GRAY);
             dst->mat().convertTo(dst->mat(), CV_8U); emit dst->sizeChanged())
}

// The result keeps the depth of a and saturates there: for 8-bit input, 200 times 2 gives 255. To
// apply a 0..255 mask as a factor, pass a scale of 1 / 255.
void CVImProcWrapper::mul(QJSValue aValue, QJSValue bValue, QJSValue dstValue, double scale)
{
    CV_CHECK_ONE(a, aValue, "a")
    CV_CHECK_ONE(b, bValue, "b")
    CV_CHECK_ONE(dst, dstValue, "dst")
    CV_GUARD(cv::multiply(a->mat(), b->mat(), dst->mat(), scale, a->mat().depth()))
}

// The scale applies to both inputs, so 0.5 averages them: 100 and 50 give 75. The depth of a
// decides where the sum saturates.
void CVImProcWrapper::add(QJSValue aValue, QJSValue bValue, QJSValue dstValue, double scale)
{
    CV_CHECK_ONE(a, aValue, "a")
    CV_CHECK_ONE(b, bValue, "b")
    CV_CHECK_ONE(dst, dstValue, "dst")
    CV_GUARD(cv::addWeighted(a->mat(), scale, b->mat(), scale, 0.0, dst->mat(), a->mat().depth()))
    emit dst->sizeChanged();
}

// The scale multiplies the whole difference. In 8 bits a negative result is cut to 0, so 50 minus
// 100 gives 0.
void CVImProcWrapper::sub(QJSValue aValue, QJSValue bValue, QJSValue dstValue, double scale)
{
    CV_CHECK_ONE(a, aValue, "a")
    CV_CHECK_ONE(b, bValue, "b")
    CV_CHECK_ONE(dst, dstValue, "dst")
    CV_GUARD(cv::addWeighted(a->mat(), scale, b->mat(), -scale, 0.0, dst->mat(), a->mat().depth()))
    emit dst->sizeChanged();
}

// rotateCode is passed straight to cv: 0 is 90 degrees clockwise, 1 is 180, and 2 is 90
// counterclockwise. The quarter turns swap width and height.
void CVImProcWrapper::rotate(QJSValue srcValue, QJSValue dstValue, int rotateCode)
{
    CV_CHECK_PAIR(src, dst)
    CV_GUARD(cv::rotate(src->mat(), dst->mat(), rotateCode))
    emit dst->sizeChanged();
}

// A flipCode of 0 turns the image upside down, a positive one mirrors left and right, and a
// negative one does both.
void CVImProcWrapper::flip(QJSValue srcValue, QJSValue dstValue, int flipCode)
{
    CV_CHECK_PAIR(src, dst)
    CV_GUARD(cv::flip(src->mat(), dst->mat(), flipCode))
    emit dst->sizeChanged();
}

// Shared body of the bitwise operations. An undefined b marks a unary call; b then aliases a, so
// the null checks and the call to op need no special case. The mask wrapper is required, but its
// matrix may be empty, in which case cv processes every pixel. Where the mask is zero, dst keeps
// its old value, or 0 if cv had to reallocate it.
void CVImProcWrapper::bitwise(const char* signature, QJSValue aValue, QJSValue bValue, QJSValue dstValue,
    QJSValue maskValue,
    const std::function<void(const cv::Mat&, const cv::Mat&, cv::Mat&, const cv::Mat&)>& op)
{
    CVMatWrapper* a = CVMatWrapper::fromValue(aValue);
    CVMatWrapper* b = bValue.isUndefined() ? a : CVMatWrapper::fromValue(bValue);
    CVMatWrapper* dst = CVMatWrapper::fromValue(dstValue);
    CVMatWrapper* mask = CVMatWrapper::fromValue(maskValue);
    const bool unary = bValue.isUndefined();
    if (unary && (!a || !dst)) {
        FLOG_CRITICAL << signature << "Don't call me without valid"
                      << "src"
                      << "and"
                      << "dst"
                      << "CVMat arguments!";
        return;
    }
    for (const auto& [arg, name] : { std::pair { a, "a" }, std::pair { b, "b" }, std::pair { dst, "dst" },
             std::pair { mask, "mask" } }) {
        if (!arg) {
            FLOG_CRITICAL << signature << "Don't call me without a valid" << name << "CVMat argument!";
            return;
        }
    }
    // cv wants a one-channel mask, so for a colour mask only the first channel counts.
    CVMatWrapper singleChannelMask;
    if (!guard([&] { singleChannelMask.mat() = getFirstMatChannel(mask->mat()); },
            "singleChannelMask = getFirstMatChannel(mask)", signature)) {
        return;
    }
    if (!guard([&] { op(a->mat(), b->mat(), dst->mat(), singleChannelMask.mat()); },
            "cv::bitwise(a, b, dst, mask)", signature)) {
        return;
    }
    emit dst->sizeChanged();
}

void CVImProcWrapper::bitwise_and(QJSValue aValue, QJSValue bValue, QJSValue dstValue, QJSValue maskValue)
{
    bitwise(Q_FUNC_INFO, aValue, bValue, dstValue, maskValue,
        [](const cv::Mat& a, const cv::Mat& b, cv::Mat& dst, const cv::Mat& mask) {
            cv::bitwise_and(a, b, dst, mask);
        });
}

void CVImProcWrapper::bitwise_or(QJSValue aValue, QJSValue bValue, QJSValue dstValue, QJSValue maskValue)
{
    bitwise(Q_FUNC_INFO, aValue, bValue, dstValue, maskValue,
        [](const cv::Mat& a, const cv::Mat& b, cv::Mat& dst, const cv::Mat& mask) {
            cv::bitwise_or(a, b, dst, mask);
        });
}

// The default-constructed QJSValue is undefined, which selects the unary path in bitwise.
void CVImProcWrapper::bitwise_not(QJSValue srcValue, QJSValue dstValue, QJSValue maskValue)
{
    bitwise(Q_FUNC_INFO, srcValue, QJSValue(), dstValue, maskValue,
        [](const cv::Mat& a, const cv::Mat&, cv::Mat& dst, const cv::Mat& mask) {
            cv::bitwise_not(a, dst, mask);
        });
}

void CVImProcWrapper::bitwise_xor(QJSValue aValue, QJSValue bValue, QJSValue dstValue, QJSValue maskValue)
{
    bitwise(Q_FUNC_INFO, aValue, bValue, dstValue, maskValue,
        [](const cv::Mat& a, const cv::Mat& b, cv::Mat& dst, const cv::Mat& mask) {
            cv::bitwise_xor(a, b, dst, mask);
        });
}

// White is 255 for 8-bit images, and other depths are taken to run from 0 to 1. So 200 becomes 55,
// and 0.2 becomes 0.8. Only one and three channels are handled; other counts leave dst as it was.
void CVImProcWrapper::invertGrayscale(QJSValue srcValue, QJSValue dstValue)
{
    CV_CHECK_PAIR(src, dst)
    CV_GUARD(
        const double max = src->mat().depth() == CV_8U ? 255.0 : 1.0; if (src->mat().channels() == 1) {
            cv::subtract(cv::Scalar::all(max), src->mat(), dst->mat());
        } else if (src->mat().channels() == 3) {
            cv::subtract(cv::Scalar(max, max, max), src->mat(), dst->mat());
        } emit dst->sizeChanged())
}

void CVImProcWrapper::threshold(QJSValue srcValue, QJSValue dstValue, double thresh, double maxval, int type)
{
    CV_CHECK_PAIR(src, dst)
    CV_GUARD(cv::threshold(src->mat(), dst->mat(), thresh, maxval, type))
}

// The comparison is strict and yields 0 or 255 in 8 bits whatever the source depth. With threshold
// 128, a value of 128 gives 0 and 129 gives 255.
void CVImProcWrapper::binaryThreshold(QJSValue srcValue, QJSValue dstValue, int threshold)
{
    CV_CHECK_PAIR(src, dst)
    CV_GUARD(cv::compare(src->mat(), cv::Scalar::all(threshold), dst->mat(), cv::CMP_GT))
}

// Not the exact complement of binaryThreshold: a pixel equal to the threshold gives 0 in both.
void CVImProcWrapper::binaryThresholdInv(QJSValue srcValue, QJSValue dstValue, int threshold)
{
    CV_CHECK_PAIR(src, dst)
    CV_GUARD(cv::compare(src->mat(), cv::Scalar::all(threshold), dst->mat(), cv::CMP_LT))
}

void CVImProcWrapper::blur(QJSValue srcValue, QJSValue dstValue, int kWidth, int kHeight)
{
    CV_CHECK_PAIR(src, dst)
    CV_GUARD(cv::blur(src->mat(), dst->mat(), cv::Size(utils::makeOdd(kWidth), utils::makeOdd(kHeight))))
}

// A sigma of 0 lets cv derive it from the kernel size. The reverse does not apply here: makeOdd
// turns a size of 0 into 1, so cv never derives the size from sigma.
void CVImProcWrapper::gaussianBlur(
    QJSValue srcValue, QJSValue dstValue, int kWidth, int kHeight, double sigmaX, double sigmaY)
{
    CV_CHECK_PAIR(src, dst)
    CV_GUARD(cv::GaussianBlur(
        src->mat(), dst->mat(), cv::Size(utils::makeOdd(kWidth), utils::makeOdd(kHeight)), sigmaX, sigmaY))
}

void CVImProcWrapper::stackBlur(QJSValue srcValue, QJSValue dstValue, int kWidth, int kHeight)
{
    // The leading colons select the free function; without them the name would resolve to this
    // method.
    CV_CHECK_PAIR(src, dst)
    CV_GUARD(::stackBlur(src->mat(), dst->mat(), cv::Size(utils::makeOdd(kWidth), utils::makeOdd(kHeight))))
}

void CVImProcWrapper::medianBlur(QJSValue srcValue, QJSValue dstValue, int kSize)
{
    CV_CHECK_PAIR(src, dst)
    CV_GUARD(cv::medianBlur(src->mat(), dst->mat(), utils::makeOdd(kSize)))
}

void CVImProcWrapper::bilateralFilter(
    QJSValue srcValue, QJSValue dstValue, int diameter, double sigmaColor, double sigmaSpace)
{
    // cv::bilateralFilter cannot work in place, so the result goes through a temporary and scripts
    // may pass the same matrix as src and dst.
    CV_CHECK_PAIR(src, dst)
    CV_GUARD(cv::Mat out; cv::bilateralFilter(src->mat(), out, diameter, sigmaColor, sigmaSpace);
             dst->mat() = out)
}

// The output takes the higher depth code of src and the matrix dst already holds. An 8-bit src
// written to a dst that holds 32-bit float therefore gives float output.
void CVImProcWrapper::boxFilter(QJSValue srcValue, QJSValue dstValue, int kWidth, int kHeight)
{
    CV_CHECK_PAIR(src, dst)
    CV_GUARD(cv::boxFilter(src->mat(), dst->mat(), std::max(src->mat().depth(), dst->mat().depth()),
        cv::Size(utils::makeOdd(kWidth), utils::makeOdd(kHeight))))
}

// The empty kernel means a 3x3 square, so each iteration grows bright areas by one pixel on every
// side.
void CVImProcWrapper::dilate(QJSValue srcValue, QJSValue dstValue, int iterations)
{
    CV_CHECK_PAIR(src, dst)
    CV_GUARD(cv::dilate(src->mat(), dst->mat(), cv::Mat(), cv::Point(-1, -1), iterations))
}

void CVImProcWrapper::erode(QJSValue srcValue, QJSValue dstValue, int iterations)
{
    CV_CHECK_PAIR(src, dst)
    CV_GUARD(cv::erode(src->mat(), dst->mat(), cv::Mat(), cv::Point(-1, -1), iterations))
}

// Closing fills dark gaps that the elliptical kernel does not fit into, then opening removes
// bright specks of that scale. The order matters: opening first could erase thin parts before
// their gaps were closed.
void CVImProcWrapper::fillHoles(QJSValue srcValue, QJSValue dstValue, int morphSize)
{
    CV_CHECK_PAIR(src, dst)
    CV_GUARD(
        const cv::Mat kernel = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(morphSize, morphSize));
        cv::morphologyEx(src->mat(), dst->mat(), cv::MORPH_CLOSE, kernel);
        cv::morphologyEx(dst->mat(), dst->mat(), cv::MORPH_OPEN, kernel))
    emit dst->sizeChanged();
}

// Paints out blobs whose outer contour has an area below minArea. The area is that of the polygon
// through the border pixel centres, so a filled 10x10 square counts 81 rather than 100, and a
// single pixel counts 0. Holes do not reduce it, because only outer contours are fetched.
void CVImProcWrapper::filterBinaryContoursByArea(QJSValue srcValue, QJSValue dstValue, double minArea)
{
    CV_CHECK_PAIR(src, dst)
    if (minArea <= 0 || minArea > static_cast<double>(src->mat().total())) {
        FLOG_DEBUG << Q_FUNC_INFO << "invalid minArea:" << QString::number(minArea, 'g', 6)
                   << flog::objField(this);
        return;
    }
    // Only a dst of another size is filled from src here; with equal sizes resize acts as a plain
    // copy. A dst that already matches keeps its own pixels, and just the small blobs are erased
    // from it.
    if (dst->mat().size() != src->mat().size()) {
        CV_GUARD(cv::resize(src->mat(), dst->mat(), src->mat().size(), 0, 0, cv::INTER_LINEAR))
        emit dst->sizeChanged();
    }
    std::vector<std::vector<cv::Point>> contours;
    CV_GUARD(cv::findContours(src->mat(), contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_SIMPLE))
    std::vector<std::vector<cv::Point>> erase;
    for (const auto& contour : contours) {
        double area = 0;
        CV_GUARD(area = cv::contourArea(contour))
        if (area < minArea) {
            erase.push_back(contour);
        }
    }
    CV_GUARD(cv::drawContours(dst->mat(), erase, -1, cv::Scalar::all(0), cv::FILLED, cv::LINE_8))
}

// A negative dstX or dstY aligns src with the right or bottom edge: a 100-wide src in a 640-wide
// dst starts at 540. An empty mask, or one whose size differs from src, means an unmasked copy of
// the whole image. A target rectangle reaching outside dst throws and is reported.
void CVImProcWrapper::copyMasked(
    QJSValue srcValue, QJSValue dstValue, QJSValue maskValue, int dstX, int dstY, bool cropToContent)
{
    CV_CHECK_PAIR(src, dst)
    CV_CHECK_ONE(mask, maskValue, "mask")
    if (mask->mat().empty() || mask->mat().size() != src->mat().size()) {
        const int x = dstX < 0 ? dst->mat().cols - src->mat().cols : dstX;
        const int y = dstY < 0 ? dst->mat().rows - src->mat().rows : dstY;
        CV_GUARD(src->mat().copyTo(dst->mat()(cv::Rect(x, y, src->mat().cols, src->mat().rows))))
        return;
    }
    cv::Mat effectiveMask = mask->mat().clone();
    if (effectiveMask.type() != CV_8UC1) {
        CV_GUARD(effectiveMask = getFirstMatChannel(effectiveMask);
                 effectiveMask.convertTo(effectiveMask, CV_8U))
    }
    cv::Mat maskedSrc;
    // Cuts src and mask to the bounding box of the non-zero mask pixels, with the same rectangle
    // for both so they stay aligned.
    if (cropToContent) {
        CV_GUARD(std::vector<cv::Point> points; cv::findNonZero(effectiveMask, points);
                 const cv::Rect bounds = cv::boundingRect(points); maskedSrc = src->mat()(bounds).clone();
                 effectiveMask = effectiveMask(bounds))
    } else {
        maskedSrc = src->mat().clone();
    }
    // Computed after the crop, so edge alignment uses the cropped size and dstX, dstY place the
    // corner of the content rather than that of src.
    const int x = dstX < 0 ? dst->mat().cols - maskedSrc.cols : dstX;
    const int y = dstY < 0 ? dst->mat().rows - maskedSrc.rows : dstY;
    // region is a header onto the pixels of dst, so writing to it changes dst. This holds only
    // while both have the same type; otherwise copyTo would allocate a new buffer for region and
    // dst would stay unchanged.
    CV_GUARD(cv::Mat region = dst->mat()(cv::Rect(x, y, maskedSrc.cols, maskedSrc.rows));
             maskedSrc.copyTo(region, effectiveMask))
}

// Content means any pixel whose 8-bit grey value is not 0. The clone detaches dst from the buffer
// of src, which also lets both be the same wrapper.
void CVImProcWrapper::cropToContent(QJSValue srcValue, QJSValue dstValue)
{
    CV_CHECK_PAIR(src, dst)
    cv::Mat srcMask;
    CV_GUARD(srcMask = greyOf(src->mat()))
    std::vector<cv::Point> points;
    CV_GUARD(cv::findNonZero(srcMask, points))
    cv::Rect blobBounds;
    CV_GUARD(blobBounds = cv::boundingRect(points))
    CV_GUARD(dst->mat() = src->mat()(blobBounds).clone())
    emit dst->sizeChanged();
}

void CVImProcWrapper::getFirstChannel(QJSValue srcValue, QJSValue dstValue)
{
    CV_CHECK_PAIR(src, dst)
    CV_GUARD(dst->mat() = getFirstMatChannel(src->mat()))
}

// With the min-max type, alpha and beta are the ends of the output range; with the norm types,
// alpha is the target norm and beta is unused.
void CVImProcWrapper::normalize(QJSValue srcValue, QJSValue dstValue, double alpha, double beta, int normType)
{
    CV_CHECK_PAIR(src, dst)
    CV_GUARD(cv::normalize(src->mat(), dst->mat(), alpha, beta, normType))
    emit dst->sizeChanged();
}

void CVImProcWrapper::cropBorders(
    QJSValue srcValue, QJSValue dstValue, int top, int bottom, int left, int right)
{
    // cropMatBorders returns a view, and the clone keeps later writes to dst out of src.
    CV_CHECK_PAIR(src, dst)
    CV_GUARD(dst->mat() = cropMatBorders(src->mat(), top, bottom, left, right).clone())
    emit dst->sizeChanged();
}

void CVImProcWrapper::featherBinaryMask(QJSValue maskValue, QJSValue dstValue, float maxDistance, float gamma)
{
    CV_CHECK_ONE(mask, maskValue, "origMask")
    CV_CHECK_ONE(dst, dstValue, "dst")
    cv::Mat singleChannelMask;
    CV_GUARD(singleChannelMask = getFirstMatChannel(mask->mat()))
    cv::Mat feathered;
    CV_GUARD(feathered = featherMask(singleChannelMask, maxDistance, gamma))
    if (mask->mat().channels() == 1) {
        CV_GUARD(dst->mat() = feathered)
    } else {
        // Repeats the feathered channel to match the channel count of the mask, so a 3-channel
        // mask gives three equal channels that can be multiplied directly with a colour image.
        CV_GUARD(cv::merge(
            std::vector<cv::Mat>(static_cast<size_t>(mask->mat().channels()), feathered), dst->mat()))
    }
    emit dst->sizeChanged();
}

// The processor must be available even for a radius of 0, which otherwise just copies src. When
// the blur reports failure, dst receives the unblurred source; when a step throws, the method
// returns at once without emitting sizeChanged.
void CVImProcWrapper::separatedAlphaWeightedBlur(
    QJSValue srcValue, QJSValue maskValue, QJSValue dstValue, int radius, float intensity)
{
    CV_CHECK_ONE(src, srcValue, "src")
    CV_CHECK_ONE(mask, maskValue, "origMask")
    CV_CHECK_ONE(dst, dstValue, "dst")
    if (!OpenCVOCLProcessor::instance().isAvailable()) {
        FLOG_CRITICAL << "Cannot run " << Q_FUNC_INFO << ": OpenCVOCLProcessor failed to initialize."
                      << flog::objField(this);
        return;
    }
    if (radius > 0) {
        // The kernels work on UMat, so both inputs are copied over and the result is copied back
        // into the ordinary matrix of dst.
        cv::UMat umatInput;
        CV_GUARD(src->mat().copyTo(umatInput))
        cv::Mat singleChannelMask;
        CV_GUARD(singleChannelMask = getFirstMatChannel(mask->mat()))
        cv::UMat umatMask;
        CV_GUARD(singleChannelMask.copyTo(umatMask))
        cv::UMat umatOutput;
        bool ok = false;
        CV_GUARD(ok = OpenCVOCLProcessor::instance().applySepAlphaWeightedBlur(
                     umatInput, umatMask, umatOutput, radius, intensity))
        if (ok) {
            CV_GUARD(umatOutput.copyTo(dst->mat()))
        } else {
            CV_GUARD(src->mat().copyTo(dst->mat()))
        }
    } else {
        CV_GUARD(src->mat().copyTo(dst->mat()))
    }
    emit dst->sizeChanged();
}
