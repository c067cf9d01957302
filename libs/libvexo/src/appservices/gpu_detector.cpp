/*
 * Runs one OpenGL probe at construction, keeps its strings and derives from the version text
 * whether the driver is too old. gpuInfo() joins the results into one semicolon-separated line. A
 * failed probe leaves the defaults in place: no drivers, not outdated, no transparency.
 */
#include "appservices/gpu_detector.h"

#include <QQuickWindow>
#include <QRegularExpression>
#include <QStringList>

#include "appservices/opengl_probe.h"
#include "core/flog.h"

namespace {

QString graphicsApiName(QSGRendererInterface::GraphicsApi api)
{
    switch (api) {
    case QSGRendererInterface::Unknown:
        return QStringLiteral("Unknown");
    case QSGRendererInterface::Software:
        return QStringLiteral("software");
    case QSGRendererInterface::OpenVG:
        return QStringLiteral("OpenVG");
    case QSGRendererInterface::OpenGL:
        return QStringLiteral("OpenGL");
    case QSGRendererInterface::Direct3D11:
        return QStringLiteral("Direct3D11");
    case QSGRendererInterface::Vulkan:
        return QStringLiteral("Vulkan");
    case QSGRendererInterface::Metal:
        return QStringLiteral("Metal");
    case QSGRendererInterface::Null:
        return QStringLiteral("Null");
    // Lower case for a value this list does not know, as opposed to the "Unknown" that Qt itself
    // reports.
    default:
        return QStringLiteral("unknown");
    }
}

} // namespace

GPUDetector::GPUDetector(QObject* parent)
    : QObject(parent)
{
    _gpuDriversInstalled = fetchOpenGLVendorInfo();
}

GPUDetector::~GPUDetector() = default;

bool GPUDetector::fetchOpenGLVendorInfo()
{
    const appservices::OpenGLProbe probe = appservices::probeOpenGL();
    if (!probe.failure.isEmpty()) {
        FLOG_DEBUG << probe.failure << flog::field("obj", this);
        return false;
    }
    _gpuVendor = probe.vendor;
    _gpuName = probe.renderer;
    _gpuDriver = probe.version;
    _gpuExtensions = probe.extensions;
    _isGpuDriversOutdated = isDriverOutdated(_gpuDriver);
    // Derived from the driver's age alone, not from a test of its own: a non-empty version text
    // without an NVIDIA release counts as supporting transparency.
    _isOpenGLTransparencySupported = !_isGpuDriversOutdated;
    if (_isGpuDriversOutdated) {
        FLOG_WARNING << "GPU driver is outdated!" << flog::field("obj", this);
    }
    // The strings and flags above are kept even when this is false; gpuInfo() then leaves them
    // out.
    return probe.answered();
}

bool GPUDetector::isDriverOutdated(const QString& version)
{
    if (version.isEmpty()) {
        return true;
    }
    static const QRegularExpression nvidia(QStringLiteral("NVIDIA\\s+(\\d+)\\.(\\d+)"));
    const QRegularExpressionMatch match = nvidia.match(version);
    // Text without an NVIDIA release is not judged and passes as current.
    if (!match.hasMatch()) {
        return false;
    }
    bool fits = false;
    const int release = match.captured(1).toInt(&fits);
    // "4.6.0 NVIDIA 470.82" captures 470, and 470 < 473 is outdated; 535 passes. The minor number
    // is not compared. Digits too large for an int count as release 0 and so as outdated.
    return (fits ? release : 0) < 473;
}

QString GPUDetector::gpuInfo() const
{
    QStringList parts { QStringLiteral("drivers:%1")
                            .arg(_gpuDriversInstalled ? QStringLiteral("installed")
                                                      : QStringLiteral("not_installed")),
        QStringLiteral("api:%1").arg(graphicsApiName(QQuickWindow::graphicsApi())) };
    // Without drivers the text ends after two parts, for example
    // "drivers:not_installed;api:OpenGL". Empty strings are left out instead of giving an empty
    // field.
    if (_gpuDriversInstalled) {
        if (!_gpuName.isEmpty()) {
            parts << QStringLiteral("name:%1").arg(_gpuName);
        }
        if (!_gpuVendor.isEmpty()) {
            parts << QStringLiteral("vendor:%1").arg(_gpuVendor);
        }
        if (!_gpuDriver.isEmpty()) {
            parts << QStringLiteral("version:%1").arg(_gpuDriver);
        }
        parts << QStringLiteral("transparencySupported:%1")
                     .arg(_isOpenGLTransparencySupported ? QStringLiteral("yes") : QStringLiteral("no"));
    }
    return parts.join(QLatin1Char(';'));
}
