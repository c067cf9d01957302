/*
 * Blurs a picture on OpenCL with a mask as weights, in two passes of a kernel built from source. A
 * loader reads the kernel file, pastes in its quoted includes recursively and compiles the result;
 * the processor does this once in its constructor and keeps the kernel. If that fails, the
 * processor reports itself unavailable and a blur call returns false, so the caller can take
 * another path. One mutex guards the kernel, whose arguments are set and run as a unit.
 */
#include "segmentation/opencv_ocl_processing.h"

#include <QFile>
#include <QRegularExpression>
#include <opencv2/imgproc.hpp>

#include "core/flog.h"

namespace {

// Matches only a quoted include alone on its line; includes in angle brackets stay in the text for
// the OpenCL compiler.
const QRegularExpression includePattern(
    QStringLiteral("^\\s*#include\\s+\\\"([^\\\"\\r\\n]+)\\\"\\s*$"), QRegularExpression::MultilineOption);

std::optional<QString> loadFileToString(const QString& filePath)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        FLOG_CRITICAL << "Failed to open file for reading" << flog::field("filePath", filePath)
                      << flog::field("error", file.errorString());
        return std::nullopt;
    }
    return QString::fromUtf8(file.readAll());
}

QString sizeText(const cv::UMat& m)
{
    return QStringLiteral("%1x%2").arg(m.cols).arg(m.rows);
}

} // namespace

OpenCVOCLKernelLoader::OpenCVOCLKernelLoader(const QString& baseDirectory)
    : _baseDirectory(baseDirectory)
{
}

// Returns the file's text with its includes expanded. Only complete results are cached, so a
// failed file is read again on the next request.
std::optional<QString> OpenCVOCLKernelLoader::loadCodeFromFile(const QString& fileName)
{
    const auto cached = _cache.constFind(fileName);
    if (cached != _cache.constEnd()) {
        return *cached;
    }
    // A file still being expanded is including itself, directly or through others. The null result
    // makes that include unresolved and fails the whole chain instead of recursing forever.
    if (_resolving.contains(fileName)) {
        return std::nullopt;
    }
    ++_fileReads;
    std::optional<QString> text = loadFileToString(_baseDirectory.filePath(fileName));
    if (!text) {
        return std::nullopt;
    }
    _resolving.append(fileName);
    QStringList unresolved;
    // Match positions refer to original while text changes length: if a 15-character include is
    // replaced by 100 characters, shift is 85 and a match at 200 is replaced at 285.
    qsizetype shift = 0;
    const QString original = *text;
    auto matches = includePattern.globalMatch(original);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const QString included = match.captured(1);
        const std::optional<QString> code = loadCodeFromFile(included);
        if (!code) {
            unresolved.append(included);
            continue;
        }
        text->replace(match.capturedStart(0) + shift, match.capturedLength(0), *code);
        shift += code->size() - match.capturedLength(0);
    }
    // Done before the failure return too, or a later request for this file would be taken for a
    // cycle.
    _resolving.removeAll(fileName);
    if (!unresolved.isEmpty()) {
        FLOG_CRITICAL << "Failed to resolve includes in OpenCL source file"
                      << flog::objField(static_cast<const void*>(this)) << flog::field("fileName", fileName)
                      << flog::field("unresolvedIncludes", unresolved);
        return std::nullopt;
    }
    _cache.insert(fileName, *text);
    return text;
}

// Each failure is logged and gives an empty kernel, which isAvailable later detects. A program
// that comes with build text is rejected as well.
cv::ocl::Kernel OpenCVOCLKernelLoader::createKernel(const QString& fileName, const std::string& kernelName)
{
    const std::optional<QString> code = loadCodeFromFile(fileName);
    if (!code) {
        FLOG_CRITICAL << "Failed to load OpenCL kernel code" << flog::objField(static_cast<const void*>(this))
                      << flog::field("fileName", fileName);
        return {};
    }
    const cv::ocl::ProgramSource source("", kernelName, code->toStdString(), "");
    cv::String errorText;
    const cv::ocl::Program program(source, "", errorText);
    if (program.ptr() == nullptr || !errorText.empty()) {
        FLOG_CRITICAL << "Can't compile OpenCL program:" << flog::objField(static_cast<const void*>(this))
                      << flog::field("fileName", fileName) << flog::field("functionName", kernelName)
                      << flog::field("errorMsg", std::string(errorText));
        return {};
    }
    cv::ocl::Kernel kernel(kernelName.c_str(), program);
    if (kernel.empty()) {
        FLOG_CRITICAL << "Can't create OpenCL kernel:" << flog::objField(static_cast<const void*>(this))
                      << flog::field("fileName", fileName) << flog::field("functionName", kernelName);
        return {};
    }
    return kernel;
}

OpenCVOCLProcessor& OpenCVOCLProcessor::instance()
{
    // Built on the first call and kept, so later calls do not retry a failed kernel load. The ":/"
    // path names Qt resources.
    static OpenCVOCLProcessor processor(QStringLiteral(":/opencl_kernels"));
    return processor;
}

OpenCVOCLProcessor::OpenCVOCLProcessor(const QString& kernelDirectory)
{
    if (!cv::ocl::haveOpenCL()) {
        return;
    }
    cv::ocl::setUseOpenCL(true);
    OpenCVOCLKernelLoader loader(kernelDirectory);
    cv::ocl::Kernel kernel = loader.createKernel(QStringLiteral("masked_1d_blur.cl"), "masked1DBlur");
    QMutexLocker lock(&_mutex);
    _blurKernel = kernel;
}

bool OpenCVOCLProcessor::isAvailable() const
{
    QMutexLocker lock(&_mutex);
    return !_blurKernel.empty();
}

QString OpenCVOCLProcessor::typeName(int type)
{
    // Indexed by OpenCV's depth codes, so the order must not change: depth 0 with 3 channels gives
    // CV_8UC3.
    static const char* const depths[]
        = { "CV_8U", "CV_8S", "CV_16U", "CV_16S", "CV_32S", "CV_32F", "CV_64F", "CV_16F" };
    return QStringLiteral("%1C%2").arg(QString::fromLatin1(depths[CV_MAT_DEPTH(type)])).arg(CV_MAT_CN(type));
}

bool OpenCVOCLProcessor::runPass(
    const cv::UMat& src, const cv::UMat& mask, cv::UMat& dst, uchar direction, int radius, float intensity)
{
    // Held over setting and running, since the arguments live in the shared kernel and two threads
    // would mix theirs.
    QMutexLocker lock(&_mutex);
    int i = 0;
    // set returns the next index, or -1 on failure, which later calls pass on, so one check at the
    // end covers them all. The order must match the parameters of masked1DBlur.
    i = _blurKernel.set(i, cv::ocl::KernelArg::PtrReadOnly(src));
    i = _blurKernel.set(i, cv::ocl::KernelArg::PtrReadOnly(mask));
    i = _blurKernel.set(i, cv::ocl::KernelArg::PtrWriteOnly(dst));
    i = _blurKernel.set(i, direction);
    i = _blurKernel.set(i, radius);
    i = _blurKernel.set(i, intensity);
    i = _blurKernel.set(i, src.cols);
    i = _blurKernel.set(i, src.rows);
    size_t global[2] = { static_cast<size_t>(src.cols), static_cast<size_t>(src.rows) };
    // One work item per pixel. The last argument waits for completion, so the next pass reads
    // finished pixels.
    if (i < 0 || !_blurKernel.run(2, global, nullptr, true)) {
        FLOG_CRITICAL << "Failed to run _blurKernel, direction =" << static_cast<int>(direction);
        return false;
    }
    return true;
}

// Needs an 8-bit three-channel image and an 8-bit one-channel mask of the same size; otherwise it
// logs and returns false before touching output.
bool OpenCVOCLProcessor::applySepAlphaWeightedBlur(
    const cv::UMat& image, const cv::UMat& mask, cv::UMat& output, int radius, float intensity)
{
    if (!cv::ocl::haveOpenCL() || !isAvailable()) {
        return false;
    }
    if (image.type() != CV_8UC3) {
        FLOG_CRITICAL << "Unexpected cv::Mat type" << flog::field("name", "image")
                      << flog::field("expected", "CV_8UC3") << flog::field("actual", typeName(image.type()));
        return false;
    }
    if (mask.type() != CV_8UC1) {
        FLOG_CRITICAL << "Unexpected cv::Mat type" << flog::field("name", "mask")
                      << flog::field("expected", "CV_8UC1") << flog::field("actual", typeName(mask.type()));
        return false;
    }
    if (mask.size() != image.size()) {
        FLOG_CRITICAL << "Unexpected cv::Mat size mismatch" << flog::field("mat1", "image")
                      << flog::field("mat2", "mask") << flog::field("size1", sizeText(image))
                      << flog::field("size2", sizeText(mask));
        return false;
    }
    if (output.empty() || output.type() != CV_8UC3) {
        // An output of another type is reallocated as the image's.
        output.create(image.size(), image.type());
    } else if (output.size() != image.size()) {
        cv::resize(output, output, image.size(), 0, 0, cv::INTER_LINEAR);
    }
    // runPass hands over bare buffer pointers without a row step, so rows must follow each other
    // without gaps; clone makes a packed copy.
    const cv::UMat src = image.isContinuous() ? image : image.clone();
    const cv::UMat weights = mask.isContinuous() ? mask : mask.clone();
    if (!output.isContinuous()) {
        output = output.clone();
    }
    // The second pass reads what the first wrote, so the intermediate result gets its own buffer
    // and the input image stays unchanged.
    cv::UMat temporary(image.size(), image.type());
    if (!runPass(src, weights, temporary, 1, radius, intensity)) {
        return false;
    }
    return runPass(temporary, weights, output, 0, radius, intensity);
}
