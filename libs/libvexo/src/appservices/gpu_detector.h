#pragma once

// Whether usable OpenGL drivers are installed, which graphics card and driver the machine has and
// whether the driver is too old; probed once when constructed.

#include <QObject>
#include <QString>

class GPUDetector : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool gpuDriversInstalled READ gpuDriversInstalled CONSTANT)
    Q_PROPERTY(bool isGpuDriversOutdated READ isGpuDriversOutdated CONSTANT)
    Q_PROPERTY(bool isOpenGLTransparencySupported READ isOpenGLTransparencySupported CONSTANT)
    Q_PROPERTY(QString gpuInfo READ gpuInfo CONSTANT)
    Q_PROPERTY(QString gpuName READ gpuName CONSTANT)
    Q_PROPERTY(QString gpuVendor READ gpuVendor CONSTANT)
    Q_PROPERTY(QString gpuDriver READ gpuDriver CONSTANT)
    Q_PROPERTY(QString gpuExtensions READ gpuExtensions CONSTANT)
public:
    explicit GPUDetector(QObject* parent = nullptr);
    ~GPUDetector() override;

    bool gpuDriversInstalled() const { return _gpuDriversInstalled; }
    bool isGpuDriversOutdated() const { return _isGpuDriversOutdated; }
    bool isOpenGLTransparencySupported() const { return _isOpenGLTransparencySupported; }
    // "drivers:...;api:..." and, with drivers, the card, vendor, version and transparency.
    QString gpuInfo() const;
    QString gpuName() const { return _gpuName; }
    QString gpuVendor() const { return _gpuVendor; }
    QString gpuDriver() const { return _gpuDriver; }
    QString gpuExtensions() const { return _gpuExtensions; }

    // Only NVIDIA drivers are judged: older than release 473 is outdated; an empty text is too.
    static bool isDriverOutdated(const QString& version);

private:
    bool fetchOpenGLVendorInfo();

    bool _gpuDriversInstalled = false;
    bool _isGpuDriversOutdated = false;
    bool _isOpenGLTransparencySupported = false;
    QString _gpuVendor;
    QString _gpuName;
    QString _gpuDriver;
    QString _gpuExtensions;
};
