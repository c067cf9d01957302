#pragma once

// The background blur on OpenCL: our kernel "masked1DBlur" run twice (columns, then rows) through
// OpenCV's OpenCL layer, each tap weighted by how much its pixel belongs to the background.

#include <optional>
#include <string>

#include <QDir>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <opencv2/core.hpp>
#include <opencv2/core/ocl.hpp>

// Loads kernel sources from a folder, resolving `#include "file"` lines (nested, each file read
// once); an include that cannot be loaded, or that is already being resolved, stays unresolved.
class OpenCVOCLKernelLoader {
public:
    explicit OpenCVOCLKernelLoader(const QString& baseDirectory = QStringLiteral(":/opencl_kernels"));

    cv::ocl::Kernel createKernel(const QString& fileName, const std::string& kernelName);
    std::optional<QString> loadCodeFromFile(const QString& fileName);
    // How often a file was read (a cached one is not read again).
    int fileReads() const { return _fileReads; }

private:
    QDir _baseDirectory;
    QMap<QString, QString> _cache;
    QStringList _resolving;
    int _fileReads = 0;
};

class OpenCVOCLProcessor {
public:
    static OpenCVOCLProcessor& instance();
    // A processor with the kernels of another folder (the process-wide one uses the resources).
    explicit OpenCVOCLProcessor(const QString& kernelDirectory);

    bool isAvailable() const;
    bool applySepAlphaWeightedBlur(
        const cv::UMat& image, const cv::UMat& mask, cv::UMat& output, int radius, float intensity);

    // "CV_8UC3" and the like.
    static QString typeName(int type);

private:
    bool runPass(const cv::UMat& src, const cv::UMat& mask, cv::UMat& dst, uchar direction, int radius,
        float intensity);

    mutable QMutex _mutex;
    cv::ocl::Kernel _blurKernel;
};
