/*
 * Recording is a handshake between two threads with at most one frame in flight. recordFrame
 * queues a frame and, if the worker is idle, saveNextFrameToDisk sends the oldest one across by
 * signal. The worker answers with frameSaved, which triggers the next send, or with
 * frameSaveFailed, which empties the queue. _buffer, _saving and the counters belong to the
 * recorder's side, while the session folder belongs to the worker, so neither needs a lock.
 */
#include "video/capture_recorder.h"

#include <QDir>
#include <QUuid>

#include "core/flog.h"
#include "core/utils.h"
#include "video/video_threads.h"

namespace {

// A fresh UUID keeps sessions under the same root apart. An empty result signals failure to the
// caller.
QString createRecordingSessionDir(const QString& base)
{
    const QString root = base.isEmpty() ? utils::recordPath() : base;
    const QString folder = utils::filePath(root, QUuid::createUuid().toString(QUuid::WithoutBraces));
    if (QDir(folder).exists() || QDir().mkpath(folder)) {
        return folder;
    }
    FLOG_ERROR << "Failed to create recording directory"
               << flog::field("directory", utils::anonymizePath(folder));
    return {};
}

} // namespace

CaptureRecorderWorker::CaptureRecorderWorker(QString baseFolder, QObject* parent)
    : QObject(parent)
    , _baseFolder(std::move(baseFolder))
{
}

void CaptureRecorderWorker::saveFrame(QVideoFrame vf, VideoFrameTransforms frameTransforms, QString filename)
{
    // The folder is created with the first frame, so a recorder that gets none leaves no directory
    // behind. After a failure the path stays empty and the next frame tries again.
    if (_sessionFolder.isEmpty()) {
        _sessionFolder = createRecordingSessionDir(_baseFolder);
        if (_sessionFolder.isEmpty()) {
            emit frameSaveFailed();
            return;
        }
    }
    const QString path = QStringLiteral("%1.png").arg(utils::filePath(_sessionFolder, filename));
    QImage image;
    // Conversion happens here, on the worker thread. Each return path of this slot emits one
    // answer, because the recorder sends nothing more until it hears back.
    try {
        VideoDataConverter converter(std::move(vf), frameTransforms);
        image = converter.toImage();
    } catch (flog::exception& e) {
        FLOG_ERROR << "Failed to convert video frame to image" << flog::objField(this)
                   << flog::field("filename", filename) << std::move(e);
        emit frameSaveFailed();
        return;
    }
    if (!image.save(path)) {
        FLOG_ERROR << "Failed to write frame to disk" << flog::objField(this)
                   << flog::field("path", utils::anonymizePath(path));
        emit frameSaveFailed();
        return;
    }
    emit frameSaved(path);
}

CaptureRecorder::CaptureRecorder(QString baseFolder, QObject* parent)
    : QObject(parent)
    , _workerThread(this)
    , _worker(new CaptureRecorderWorker(std::move(baseFolder)))
{
    // The worker is created without a parent because QObject refuses to move an object that has
    // one; deleteLater on finished frees it instead. Signals between the two objects are then
    // queued across the threads.
    _worker->moveToThread(&_workerThread);
    connect(&_workerThread, &QThread::finished, _worker, &QObject::deleteLater);
    connect(this, &CaptureRecorder::nextFrameReadyToBeSaved, _worker, &CaptureRecorderWorker::saveFrame);
    connect(_worker, &CaptureRecorderWorker::frameSaved, this, &CaptureRecorder::onWorkerSavedFrame);
    connect(_worker, &CaptureRecorderWorker::frameSaveFailed, this, &CaptureRecorder::abortSession);
    videothreads::start(_workerThread, QThread::InheritPriority);
}

CaptureRecorder::~CaptureRecorder()
{
    reportDroppedFrames();
    // quit lets a running save finish, and wait must return before the QThread member is
    // destroyed. Frames still in _buffer are discarded.
    _workerThread.quit();
    _workerThread.wait();
}

void CaptureRecorder::reportDroppedFrames()
{
    if (_droppedFrames == 0) {
        return;
    }
    FLOG_WARNING << "recording buffer full, frames dropped" << flog::objField(this)
                 << flog::field("dropped", _droppedFrames);
    _droppedFrames = 0;
}

void CaptureRecorder::recordFrame(QVideoFrame vf, VideoFrameTransforms frameTransforms)
{
    if (!vf.isValid()) {
        return;
    }
    // The frame being saved has already left the buffer, so up to 31 frames can be held at once.
    if (_buffer.size() >= maxBufferedFrames) {
        ++_droppedFrames;
        return;
    }
    // The buffer has room again, so a run of drops ends in one warning with its total instead of
    // one per frame.
    reportDroppedFrames();
    _buffer.append({ vf, frameTransforms });
    if (!_saving) {
        saveNextFrameToDisk();
    }
}

void CaptureRecorder::saveNextFrameToDisk()
{
    if (_buffer.isEmpty()) {
        _saving = false;
        return;
    }
    _saving = true;
    const auto entry = _buffer.takeFirst();
    // Zero-padded to six digits so names sort in recording order: 7 becomes 000007.
    const QString name = QStringLiteral("%1").arg(_frameCounter++, 6, 10, QLatin1Char('0'));
    emit nextFrameReadyToBeSaved(entry.first, entry.second, name);
    emit framesInBufferChanged(static_cast<int>(_buffer.size()));
}

void CaptureRecorder::onWorkerSavedFrame(QString filename)
{
    if (filename.isEmpty()) {
        FLOG_ERROR << "Worker provided empty filepath to saved frame" << flog::objField(this);
        abortSession();
        return;
    }
    emit frameRecorded(filename);
    saveNextFrameToDisk();
}

// Clearing _saving lets the next recordFrame start again. The frame counter is kept, so later
// files in the same folder do not overwrite earlier ones.
void CaptureRecorder::abortSession()
{
    FLOG_WARNING << "Aborting recording session" << flog::objField(this)
                 << flog::field("unsavedFrames", static_cast<int>(_buffer.size()));
    _buffer.clear();
    _saving = false;
    emit framesInBufferChanged(0);
}
