/*
 * Plays the PNG and JPEG files of a folder as a capture device. The loader reads them ahead on its
 * own thread in a chain: scheduleNextLoad signals the worker, loadImage reads one file, and
 * onWorkerLoadedImage or onWorkerLoadFailed starts the next, until the byte limit is reached or
 * the files are all buffered. While _loading is set, captureFrame shows the progress picture;
 * afterwards nextImage hands out buffered images and restarts the chain when a partial buffer is
 * used up. A limit of 0 turns the buffer off, and images are read as they are asked for.
 */
#include "video/file_source_capture.h"

#include <cmath>

#include <QDir>
#include <QFont>
#include <QImageReader>
#include <QPainter>

#include "base/utils_base.h"
#include "core/flog.h"
#include "video/video_threads.h"

namespace {

// Palette, grey, 16-bit and odd-sized images cannot be converted as they are: every picture is
// played as 32-bit ARGB of even size.
QImage playableImage(const QImage& image)
{
    const QSize even = utils::evenSize(image.size());
    QImage converted
        = image.format() == QImage::Format_ARGB32 ? image : image.convertToFormat(QImage::Format_ARGB32);
    if (even != converted.size()) {
        converted = converted.copy(QRect(QPoint(0, 0), even));
    }
    return converted;
}

// Pictures are made playable once, as they are read, so that playing them back costs no
// conversion per frame.
QImage readImage(const QString& path)
{
    QImageReader reader(path);
    const QImage image = reader.read();
    return image.isNull() ? image : playableImage(image);
}

} // namespace

void FileSourceCaptureLoaderWorker::loadImage(QString filename)
{
    const QImage image = readImage(filename);
    if (image.isNull()) {
        emit imageLoadFailed(filename);
        return;
    }
    emit imageLoaded(image.copy());
}

FileSourceCaptureLoader::FileSourceCaptureLoader(
    const QString& folder, quint64 maxBufferSize, QObject* parent)
    : QObject(parent)
    , _imageFolder(folder)
    , _maxBufferSize(maxBufferSize)
    , _loaderThread(this)
    , _worker(new FileSourceCaptureLoaderWorker)
{
    if (!folder.isEmpty()) {
        _files = QDir(folder).entryList(
            { QStringLiteral("*.png"), QStringLiteral("*.jpg") }, QDir::Files, QDir::Name);
    }
    // The worker has no parent, because moveToThread refuses objects that have one. It is deleted
    // through finished instead.
    _worker->moveToThread(&_loaderThread);
    connect(&_loaderThread, &QThread::finished, _worker, &QObject::deleteLater);
    // Sender and receiver live in different threads, so these connections are queued: loadImage
    // runs on the loader thread, the results come back on this object's.
    connect(this, &FileSourceCaptureLoader::nextImageReadyToBeLoaded, _worker,
        &FileSourceCaptureLoaderWorker::loadImage);
    connect(_worker, &FileSourceCaptureLoaderWorker::imageLoaded, this,
        &FileSourceCaptureLoader::onWorkerLoadedImage);
    connect(_worker, &FileSourceCaptureLoaderWorker::imageLoadFailed, this,
        &FileSourceCaptureLoader::onWorkerLoadFailed);
    videothreads::start(_loaderThread, QThread::InheritPriority);
}

FileSourceCaptureLoader::~FileSourceCaptureLoader()
{
    // A QThread must not be destroyed while running; wait also lets a read in progress finish.
    _loaderThread.quit();
    _loaderThread.wait();
}

QString FileSourceCaptureLoader::pathOf(int index) const
{
    return _imageFolder + QLatin1Char('/') + _files.at(index);
}

void FileSourceCaptureLoader::reportNoImages()
{
    const QString message = QStringLiteral("No valid images found in given directory");
    FLOG_WARNING << message << flog::objField(this) << flog::field("imageDir", _imageFolder);
    emit error(message);
}

void FileSourceCaptureLoader::scheduleNextLoad()
{
    if (_files.isEmpty()) {
        reportNoImages();
        _loading = false;
        return;
    }
    // At most one load is under way, as each result schedules the next; a limit of 0 or a complete
    // buffer ends the chain here.
    if (_maxBufferSize != 0 && _buffer.size() < _files.size()) {
        if (_nextFileIndex >= _files.size()) {
            _nextFileIndex = 0;
        }
        _loading = true;
        emit nextImageReadyToBeLoaded(pathOf(_nextFileIndex));
        return;
    }
    _loading = false;
}

void FileSourceCaptureLoader::resizeBuffer(qulonglong newSize)
{
    if (newSize == _maxBufferSize) {
        return;
    }
    _maxBufferSize = newSize;
    _nextFileIndex = 0;
    _currentImageIndex = 0;
    _buffer.clear();
    _bytesInBuffer = 0;
    // With a load under way, its result goes on with the chain; starting another would put two
    // reads in flight.
    if (!_loading) {
        scheduleNextLoad();
    }
}

void FileSourceCaptureLoader::updateFakeFps(int fps)
{
    // The files count as a 30 fps recording: at 15 fps the step is 2 and every second image is
    // shown, at 60 fps it is 0.5 and each is shown twice.
    _step = 30.0 / fps;
}

void FileSourceCaptureLoader::onWorkerLoadedImage(QImage image)
{
    // resizeBuffer can switch buffering off while a read is under way; the late image is then
    // dropped.
    if (_maxBufferSize == 0) {
        _loading = false;
        return;
    }
    _nextFileIndex = (_nextFileIndex + 1) % static_cast<int>(_files.size());
    _buffer.append(image);
    _bytesInBuffer += static_cast<quint64>(image.sizeInBytes());
    emit progress(
        static_cast<int>(_buffer.size()), _bytesInBuffer, static_cast<int>(_files.size()), _maxBufferSize);
    // The check follows the append, so the buffer can exceed the limit by less than one image, and
    // even a tiny limit holds one image.
    if (_bytesInBuffer >= _maxBufferSize) {
        _loading = false;
        emit bufferFull();
    } else if (_buffer.size() >= _files.size()) {
        _loading = false;
        emit done();
    } else {
        scheduleNextLoad();
    }
}

void FileSourceCaptureLoader::onWorkerLoadFailed(QString filename)
{
    FLOG_WARNING << "Skipping invalid image" << flog::objField(this) << flog::field("filename", filename);
    // Removal moves the following file to this index, so it is not advanced; scheduleNextLoad
    // wraps it if the end was reached.
    if (_nextFileIndex < _files.size()) {
        _files.removeAt(_nextFileIndex);
    }
    scheduleNextLoad();
}

int FileSourceCaptureLoader::advance()
{
    // The fraction is carried over: at 20 fps the step is 1.5 and the calls return 1, 2, 1, 2. A
    // result of 0 repeats the image.
    const double sum = _step + _stepRemainder;
    const int steps = static_cast<int>(std::floor(sum));
    _stepRemainder = sum - steps;
    return steps;
}

QImage FileSourceCaptureLoader::nextImage()
{
    if (_loading) {
        return {};
    }
    if (_maxBufferSize == 0) {
        return loadNextImageSynchronously();
    }
    if (_buffer.isEmpty()) {
        return {};
    }
    if (_currentImageIndex >= _buffer.size()) {
        FLOG_ERROR << "currentImageIndexToReturn is out of bounds" << flog::objField(this)
                   << flog::field("currentImageIndexToReturn", _currentImageIndex)
                   << flog::field("itemsInBuffer", static_cast<int>(_buffer.size()));
        return {};
    }
    const QImage image = _buffer.at(_currentImageIndex);
    const int steps = advance();
    _currentImageIndex += steps;
    if (_currentImageIndex >= _buffer.size()) {
        if (_buffer.size() < _files.size()) {
            // _nextFileIndex already points past the buffered files, which accounts for one step:
            // 3 steps from the last image skip 2 files.
            _nextFileIndex += std::max(steps - 1, 0);
            _currentImageIndex = 0;
            _buffer.clear();
            _bytesInBuffer = 0;
            scheduleNextLoad();
        } else {
            // With 10 images, index 9 and 2 steps, 11 becomes 1.
            _currentImageIndex %= static_cast<int>(_buffer.size());
        }
    }
    return image;
}

QImage FileSourceCaptureLoader::loadNextImageSynchronously()
{
    if (_files.isEmpty()) {
        reportNoImages();
        return {};
    }
    if (_nextFileIndex >= _files.size()) {
        _nextFileIndex = 0;
    }
    const QString path = pathOf(_nextFileIndex);
    const QImage image = readImage(path);
    if (image.isNull()) {
        FLOG_WARNING << "Skipping invalid image" << flog::objField(this) << flog::field("filename", path);
        _files.removeAt(_nextFileIndex);
    }
    _nextFileIndex += advance();
    return image;
}

FileSourceCapture::FileSourceCapture(const QString& folder, quint64 maxBufferSize)
    : CaptureDeviceBase(nullptr)
    , _loader(folder, maxBufferSize, this)
    , _progressPicture(320, 240, QImage::Format_ARGB32)
{
    // Drawing text needs a GUI platform for its fonts; without one the picture stays plain green,
    // and onLoaderProgress leaves it alone.
    if (utils::hasGuiPlatform()) {
        _progressPicture.fill(Qt::black);
        QPainter painter(&_progressPicture);
        QFont font = painter.font();
        font.setPixelSize(30);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(QRect(0, 0, 320, 120), Qt::AlignCenter, QStringLiteral("Buffering..."));
    } else {
        _progressPicture.fill(Qt::green);
    }
    connect(&_loader, &FileSourceCaptureLoader::done, this, &FileSourceCapture::allImagesInBuffer);
    connect(&_loader, &FileSourceCaptureLoader::error, this, &FileSourceCapture::onLoaderError);
    connect(&_loader, &FileSourceCaptureLoader::progress, this, &FileSourceCapture::onLoaderProgress);
    connect(this, &CaptureDeviceBase::fpsChanged, &_loader, &FileSourceCaptureLoader::updateFakeFps);
    startCapture();
    // Comes last: for a folder without images it emits error at once, and onLoaderError must be
    // connected and capture started for stopCapture to take effect.
    _loader.scheduleNextLoad();
}

bool FileSourceCapture::captureFrame(VideoDataConverter& capturedData)
{
    QImage picture = _loader.isLoading() ? _progressPicture : _loader.nextImage();
    if (picture.isNull()) {
        FLOG_ERROR << "No images from loader. Capture should have been stopped before."
                   << flog::objField(this);
        stopCapture();
        return false;
    }
    try {
        // Sent before convert, so the raw frame goes out even if the conversion then throws; the
        // exception fails this call without calling stopCapture.
        emit capturedRawFrame(videoFrameFromImage(picture), VideoFrameTransforms {});
        capturedData.convert(picture);
    } catch (flog::exception& e) {
        FLOG_ERROR << flog::objField(this) << std::move(e);
        return false;
    }
    return true;
}

void FileSourceCapture::resizeBuffer(qulonglong newSize)
{
    _loader.resizeBuffer(newSize);
}

void FileSourceCapture::onLoaderError(QString)
{
    stopCapture();
}

void FileSourceCapture::onLoaderProgress(
    int filesInBuffer, qulonglong bytesInBuffer, int filesInDirectory, qulonglong maxBufferSize)
{
    if (!utils::hasGuiPlatform()) {
        return;
    }
    const int w = _progressPicture.width();
    const int h = _progressPicture.height();
    QPainter painter(&_progressPicture);
    // Only the lower half is repainted, which keeps the text above. At 320 by 240 the bars start
    // at x 16, are 288 wide and 30 high, and lie at y 120 and 180.
    painter.fillRect(QRect(0, h / 2, w, h / 2), Qt::black);
    const int l = w / 20;
    const int m = w - 2 * l;
    const int o = h / 8;
    const QRect bufferBar(l, h / 2, m, o);
    const QRect filesBar(l, h / 2 + 2 * o, m, o);
    painter.setPen(Qt::white);
    painter.setBrush(Qt::white);
    painter.drawRect(bufferBar.adjusted(0, 0, -1, -1));
    painter.drawRect(filesBar.adjusted(0, 0, -1, -1));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::green);
    // A share becomes a width: 3 of 12 files give 0.25, and 72 of 288 pixels are filled. Zero
    // totals give an empty bar instead of a division by zero.
    const double bufferShare = maxBufferSize == 0 ? 0.0 : static_cast<float>(bytesInBuffer) / maxBufferSize;
    const double fileShare
        = filesInDirectory == 0 ? 0.0 : static_cast<float>(filesInBuffer) / filesInDirectory;
    painter.drawRect(QRect(l, h / 2, static_cast<int>(bufferShare * m), o));
    painter.drawRect(QRect(l, h / 2 + 2 * o, static_cast<int>(fileShare * m), o));
    painter.setPen(Qt::black);
    QFont font = painter.font();
    font.setPixelSize(15);
    painter.setFont(font);
    painter.drawText(QRect(0, h / 2, w, o), Qt::AlignCenter,
        QStringLiteral("buffer: %1 / %2 MB").arg(bytesInBuffer / 1000000).arg(maxBufferSize / 1000000));
    painter.drawText(QRect(0, h / 2 + 2 * o, w, o), Qt::AlignCenter,
        QStringLiteral("files: %1 / %2").arg(filesInBuffer).arg(filesInDirectory));
}
