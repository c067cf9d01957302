// korvanta-fakecam: a V4L2 capture device for tests, served by this process through FUSE on a
// regular file. Usage and protocol: see the README.

#define FUSE_USE_VERSION 35

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include <fcntl.h>
#include <fuse_lowlevel.h>
#include <linux/videodev2.h>
#include <poll.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <QBuffer>
#include <QDir>
#include <QImage>

#include "fake_camera_device.h"

namespace {

// Exit status for a machine that cannot mount, apart from 1 (a wrong path) and 2 (wrong
// arguments), so a test run can tell them apart.
constexpr int kSkipped = 77;

// A client's dequeue that could not be answered yet: its request has had no reply, so the client's
// ioctl() sleeps. retryPending() replays it as VIDIOC_DQBUF whatever it was, so the device may
// report only that command as pending.
struct PendingDequeue {
    fuse_req_t request;
    uint64_t handle;
    // A copy, because the bytes given to onIoctl() lie in the receive buffer, which main() reuses
    // for the next request.
    std::vector<uint8_t> in;
    size_t outSize;
};

// The state of the whole process, used from the main thread only and so without locks. `session`
// is null while the camera is unplugged; `device` outlives an unplug and is replaced by the next
// plug().
struct Host {
    std::string path;
    fakecam::Device::Options options;
    std::vector<QImage> images; // empty: the pattern
    fakecam::Device* device = nullptr;
    fuse_session* session = nullptr;
    std::vector<fuse_pollhandle*> pollers;
    std::deque<PendingDequeue> pending;
    uint64_t nextHandle = 1;
    bool createdFile = false;
};

Host host;

int64_t monotonicNs()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// The flush matters when stdout is a pipe: a test waiting for "ready" would otherwise wait on a
// line still in the buffer.
void say(const std::string& line)
{
    std::fprintf(stdout, "%s\n", line.c_str());
    std::fflush(stdout);
}

bool paint(const fakecam::FormatSpec& format, uint64_t frame, std::vector<uint8_t>& out)
{
    std::vector<uint8_t> rgb;
    if (host.images.empty()) {
        if (format.fourcc == V4L2_PIX_FMT_YUYV) {
            return fakecam::paintPatternYuyv(format, frame, out);
        }
        fakecam::paintPatternRgb(format.width, format.height, frame, rgb);
    } else {
        // The pictures repeat in turn: with three of them, frame 7 shows images[1]. The aspect
        // ratio is given up so that the result has exactly the format's size, which the row copies
        // below rely on.
        const QImage image = host.images[frame % host.images.size()]
                                 .scaled(int(format.width), int(format.height), Qt::IgnoreAspectRatio,
                                     Qt::SmoothTransformation)
                                 .convertToFormat(QImage::Format_RGB888);
        rgb.resize(size_t(format.width) * format.height * 3);
        for (uint32_t y = 0; y < format.height; ++y) {
            // QImage pads each row to a multiple of four bytes, so rows are copied singly: at
            // width 322 a row has 966 bytes of pixels but takes 968.
            std::memcpy(rgb.data() + size_t(y) * format.width * 3, image.constScanLine(int(y)),
                size_t(format.width) * 3);
        }
    }
    if (format.fourcc == V4L2_PIX_FMT_YUYV) {
        fakecam::rgbToYuyv(rgb, format.width, format.height, out);
        return true;
    }
    // Wraps `rgb` without copying it, so `rgb` must outlive the picture. The row length is passed
    // because QImage would otherwise expect padded rows.
    const QImage picture(rgb.data(), int(format.width), int(format.height), int(format.width) * 3,
        QImage::Format_RGB888);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "JPG", 85)) {
        return false;
    }
    out.assign(jpeg.begin(), jpeg.end());
    return true;
}

void applyEffects();

// The mount's root is itself a regular file, not a folder. Its size is read from the device on
// each call, since it changes with the buffers.
void fillAttributes(struct stat& attributes)
{
    std::memset(&attributes, 0, sizeof(attributes));
    attributes.st_ino = FUSE_ROOT_ID;
    attributes.st_mode = S_IFREG | 0666;
    attributes.st_nlink = 1;
    attributes.st_uid = getuid();
    attributes.st_gid = getgid();
    attributes.st_size = off_t(host.device->fileSize());
}

void onGetattr(fuse_req_t request, fuse_ino_t, fuse_file_info*)
{
    struct stat attributes;
    fillAttributes(attributes);
    fuse_reply_attr(request, &attributes, 0.0);
}

void onSetattr(fuse_req_t request, fuse_ino_t, struct stat*, int, fuse_file_info*)
{
    // Truncation and times are ignored: the file's length follows the buffers.
    struct stat attributes;
    fillAttributes(attributes);
    fuse_reply_attr(request, &attributes, 0.0);
}

void onLookup(fuse_req_t request, fuse_ino_t, const char*) { fuse_reply_err(request, ENOENT); }

void onOpen(fuse_req_t request, fuse_ino_t, fuse_file_info* info)
{
    info->fh = host.nextHandle++;
    // Frames reach a client's mapping through the page cache, which applyEffects() stores into, so
    // caching stays on; keep_cache stops another open from throwing away pages already stored.
    info->direct_io = 0;
    info->keep_cache = 1;
    host.device->open(info->fh, (info->flags & O_NONBLOCK) != 0);
    fuse_reply_open(request, info);
    applyEffects();
}

// Comes once, when the last reference to an open is gone, so the device's handle ends here and not
// in onFlush(), which runs at every close().
void onRelease(fuse_req_t request, fuse_ino_t, fuse_file_info* info)
{
    host.device->close(info->fh);
    fuse_reply_err(request, 0);
    applyEffects();
}

void onFlush(fuse_req_t request, fuse_ino_t, fuse_file_info*) { fuse_reply_err(request, 0); }

void onRead(fuse_req_t request, fuse_ino_t, size_t size, off_t offset, fuse_file_info*)
{
    const std::vector<uint8_t> bytes = host.device->read(uint64_t(std::max<off_t>(offset, 0)), size);
    fuse_reply_buf(request, reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

void onWrite(fuse_req_t request, fuse_ino_t, const char*, size_t size, off_t, fuse_file_info*)
{
    // Written-back pages of a shared mapping: the buffers belong to the camera.
    fuse_reply_write(request, size);
}

void answerIoctl(fuse_req_t request, const fakecam::IoctlReply& answer)
{
    if (answer.error != 0) {
        fuse_reply_err(request, answer.error);
    } else {
        fuse_reply_ioctl(request, 0, answer.out.data(), answer.out.size());
    }
}

void onIoctl(fuse_req_t request, fuse_ino_t, unsigned int cmd, void*, fuse_file_info* info,
    unsigned flags, const void* in, size_t inSize, size_t outSize)
{
    // A 32-bit client on a 64-bit kernel lays out some V4L2 structures differently, so its bytes
    // would be misread.
    if (flags & FUSE_IOCTL_COMPAT) {
        fuse_reply_err(request, ENOSYS);
        return;
    }
    const fakecam::IoctlReply answer = host.device->ioctl(info->fh, cmd, in, inSize, outSize);
    if (answer.pending) {
        const auto* bytes = static_cast<const uint8_t*>(in);
        // No reply is sent here, which is what makes the client's ioctl() block; the request stays
        // valid until something replies to it.
        host.pending.push_back({ request, info->fh, std::vector<uint8_t>(bytes, bytes + inSize), outSize });
    } else {
        answerIoctl(request, answer);
    }
    applyEffects();
}

// A null handle asks only for the present state. Any other is kept, and owned here, until
// applyEffects() notifies it or unplug() destroys it.
void onPoll(fuse_req_t request, fuse_ino_t, fuse_file_info* info, fuse_pollhandle* handle)
{
    if (handle != nullptr) {
        host.pollers.push_back(handle);
    }
    fuse_reply_poll(request, host.device->poll(info->fh));
}

// Gives each blocked dequeue another try, in order of arrival. If three wait and only the first
// can be answered, the other two are queued again in the same order.
void retryPending()
{
    std::deque<PendingDequeue> waiting;
    // Taken out whole first, so an entry that is queued again below is not visited twice in one
    // pass.
    waiting.swap(host.pending);
    for (PendingDequeue& entry : waiting) {
        // The client was interrupted while it waited. It is answered before the device is asked,
        // so no buffer is dequeued for a caller that has given up.
        if (fuse_req_interrupted(entry.request)) {
            fuse_reply_err(entry.request, EINTR);
            continue;
        }
        const fakecam::IoctlReply answer = host.device->ioctl(entry.handle, VIDIOC_DQBUF,
            entry.in.data(), entry.in.size(), entry.outSize);
        if (answer.pending) {
            host.pending.push_back(std::move(entry));
        } else {
            answerIoctl(entry.request, answer);
        }
    }
}

// Carries out what the last device call left to do, so it must follow calls that change the
// device's state. Frames are stored first, then pollers are woken and dequeues retried: a client
// that learns of a buffer finds its bytes already in the page cache.
void applyEffects()
{
    for (;;) {
        fakecam::Effects effects = host.device->takeEffects();
        for (fakecam::Effects::Store& store : effects.stores) {
            fuse_bufvec data = FUSE_BUFVEC_INIT(store.bytes.size());
            data.buf[0].mem = store.bytes.data();
            const int result = fuse_lowlevel_notify_store(host.session, FUSE_ROOT_ID,
                off_t(store.offset), &data, fuse_buf_copy_flags(0));
            if (result != 0 && result != -ENOENT) {
                std::fprintf(stderr, "korvanta-fakecam: cannot store a frame: %s\n", std::strerror(-result));
            }
        }
        for (const std::string& line : effects.lines) {
            say(line);
        }
        if (effects.wakePollers) {
            for (fuse_pollhandle* handle : host.pollers) {
                fuse_lowlevel_notify_poll(handle);
                fuse_pollhandle_destroy(handle);
            }
            host.pollers.clear();
        }
        // A retry calls the device again and can leave new effects, so the loop goes round until
        // no retry is asked for.
        if (!effects.retryPending) {
            break;
        }
        retryPending();
    }
}

// Frames go into the page cache from this one thread while clients may fault pages in. Without
// read-ahead a fault locks only its own page, which belongs to a buffer the client holds, never
// to a queued one that a frame is being stored into (that would wait on a READ only this thread
// could answer).
void onInit(void*, fuse_conn_info* connection) { connection->max_readahead = 0; }

const fuse_lowlevel_ops operations = [] {
    fuse_lowlevel_ops ops {};
    ops.init = onInit;
    ops.lookup = onLookup;
    ops.getattr = onGetattr;
    ops.setattr = onSetattr;
    ops.open = onOpen;
    ops.release = onRelease;
    ops.flush = onFlush;
    ops.read = onRead;
    ops.write = onWrite;
    ops.ioctl = onIoctl;
    ops.poll = onPoll;
    return ops;
}();

// Why this process cannot mount, or empty when it may try.
std::string mountRefusal()
{
    if (access("/dev/fuse", R_OK | W_OK) != 0) {
        return std::string("cannot use /dev/fuse: ") + std::strerror(errno);
    }
    if (geteuid() == 0) {
        return {};
    }
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= folders.size()) {
        // At the last folder find() gives npos, which min() cuts to the length. For
        // "/usr/bin:/bin" `end` is 8, then 13; `start` becomes 14, past the length, and the loop
        // ends.
        const size_t end = std::min(folders.find(':', start), folders.size());
        const std::string candidate = folders.substr(start, end - start) + "/fusermount3";
        if (access(candidate.c_str(), X_OK) == 0) {
            return {};
        }
        start = end + 1;
    }
    return "no mount rights: not root and no fusermount3";
}

enum class Plugged { Yes, CannotMount, BadPath };

// Expects that no session is open. Creates the file if it is missing, builds a new device and
// mounts over the file; on failure `why` holds the reason and `session` is null.
Plugged plug(std::string& why)
{
    struct stat existing {};
    if (stat(host.path.c_str(), &existing) != 0) {
        const int fd = ::open(host.path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0666);
        if (fd < 0) {
            why = "cannot create " + host.path + ": " + std::strerror(errno);
            return Plugged::BadPath;
        }
        ::close(fd);
        host.createdFile = true;
    } else if (!S_ISREG(existing.st_mode)) {
        why = host.path + " is not a regular file";
        return Plugged::BadPath;
    }
    delete host.device;
    host.device = new fakecam::Device(host.options, paint);
    char program[] = "korvanta-fakecam";
    char option[] = "-o";
    char names[] = "fsname=korvanta-fakecam,subtype=fakecam";
    char* argv[] = { program, option, names, nullptr };
    fuse_args args = FUSE_ARGS_INIT(3, argv);
    host.session = fuse_session_new(&args, &operations, sizeof(operations), nullptr);
    if (host.session == nullptr) {
        why = "cannot start a FUSE session";
        return Plugged::CannotMount;
    }
    if (fuse_session_mount(host.session, host.path.c_str()) != 0) {
        fuse_session_destroy(host.session);
        host.session = nullptr;
        why = "cannot mount on " + host.path + " (needs root or fusermount3, and FUSE in this system)";
        return Plugged::CannotMount;
    }
    say("ready " + host.path);
    return Plugged::Yes;
}

void unplug()
{
    if (host.session == nullptr) {
        return;
    }
    // Waiting clients get their reply while the session still exists; once it is destroyed, no
    // answer could reach them.
    for (PendingDequeue& entry : host.pending) {
        fuse_reply_err(entry.request, ENODEV);
    }
    host.pending.clear();
    for (fuse_pollhandle* handle : host.pollers) {
        fuse_pollhandle_destroy(handle);
    }
    host.pollers.clear();
    fuse_session_unmount(host.session);
    fuse_session_destroy(host.session);
    host.session = nullptr;
    // Done after the unmount, because a path that is a mount point cannot be unlinked.
    if (host.createdFile) {
        ::unlink(host.path.c_str());
    }
}

int usage()
{
    std::fprintf(stderr,
        "usage: korvanta-fakecam PATH [--name CARD] [--format YUYV|MJPG:WxH@FPS]... "
        "[--pattern | --images DIR]\n");
    return 2;
}

// Adds to the pictures already there, sorted by name so that the frames come in the same order
// each run. Files that QImage cannot decode are skipped.
bool loadImages(const QString& folder)
{
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
        QImage image(dir.filePath(name));
        if (!image.isNull()) {
            host.images.push_back(image);
        }
    }
    return !host.images.empty();
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<fakecam::FormatSpec> formats;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--name" && hasValue) {
            host.options.card = argv[++i];
        } else if (arg == "--format" && hasValue) {
            const auto format = fakecam::parseFormatSpec(argv[++i]);
            if (!format) {
                std::fprintf(stderr, "korvanta-fakecam: bad format \"%s\"\n", argv[i]);
                return usage();
            }
            formats.push_back(*format);
        } else if (arg == "--pattern") {
            host.images.clear();
        } else if (arg == "--images" && hasValue) {
            if (!loadImages(QString::fromLocal8Bit(argv[++i]))) {
                std::fprintf(stderr, "korvanta-fakecam: no pictures in \"%s\"\n", argv[i]);
                return 2;
            }
        } else if (!arg.empty() && arg[0] != '-' && host.path.empty()) {
            host.path = arg;
        } else {
            return usage();
        }
    }
    if (host.path.empty()) {
        return usage();
    }
    if (!formats.empty()) {
        host.options.formats = formats;
    }
    char resolved[PATH_MAX];
    // Only the folder is resolved, as the file may not exist yet. "v0" has no slash, so npos + 1
    // wraps to 0, the folder is empty and "." stands in for it.
    const std::string folder = host.path.substr(0, host.path.find_last_of('/') + 1);
    if (realpath(folder.empty() ? "." : folder.c_str(), resolved) != nullptr) {
        host.path = std::string(resolved) + "/" + host.path.substr(host.path.find_last_of('/') + 1);
    }

    // A wrong path is the caller's error, whether FUSE works here or not.
    struct stat existing {};
    const std::string parent = host.path.substr(0, host.path.find_last_of('/') + 1);
    if (stat(host.path.c_str(), &existing) == 0 ? !S_ISREG(existing.st_mode)
                                               : access(parent.empty() ? "." : parent.c_str(), W_OK) != 0) {
        std::fprintf(stderr, "korvanta-fakecam: %s\n",
            S_ISDIR(existing.st_mode) || existing.st_mode != 0
                ? (host.path + " is not a regular file").c_str()
                : ("cannot create " + host.path + ": " + std::strerror(errno)).c_str());
        return 1;
    }

    // Asked before plug(), so no file is created where mounting is already ruled out.
    const std::string refusal = mountRefusal();
    if (!refusal.empty()) {
        std::fprintf(stderr, "korvanta-fakecam: %s\n", refusal.c_str());
        return kSkipped;
    }

    // Blocked signals do not kill the process but arrive through signalFd, so poll() wakes and the
    // loop ends with the unmount after it. Blocking comes before the first mount, or a signal
    // could leave the mount behind.
    sigset_t handledSignals;
    sigemptyset(&handledSignals);
    sigaddset(&handledSignals, SIGTERM);
    sigaddset(&handledSignals, SIGINT);
    sigaddset(&handledSignals, SIGHUP);
    sigprocmask(SIG_BLOCK, &handledSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    const int signalFd = signalfd(-1, &handledSignals, SFD_CLOEXEC);

    std::string why;
    if (const Plugged plugged = plug(why); plugged != Plugged::Yes) {
        std::fprintf(stderr, "korvanta-fakecam: %s\n", why.c_str());
        if (host.createdFile) {
            ::unlink(host.path.c_str());
        }
        return plugged == Plugged::CannotMount ? kSkipped : 1;
    }

    bool stdinOpen = true;
    std::string input;
    // libfuse allocates `mem` on the first receive and reuses it after that; it is freed after the
    // loop.
    fuse_buf buffer {};
    int64_t nextFrame = 0;
    bool quit = false;
    while (!quit) {
        const bool frames = host.session != nullptr && host.device->wantsFrames();
        int timeout = -1;
        if (frames) {
            const int64_t now = monotonicNs();
            // Up to one interval late, the schedule is kept and the frame goes out at once; beyond
            // that it starts afresh, so a long pause brings no burst. At 30 frames a second, 20 ms
            // late is kept and 40 ms is not.
            if (nextFrame == 0 || nextFrame < now - host.device->frameIntervalNs()) {
                nextFrame = now + host.device->frameIntervalNs();
            }
            // Rounded up to whole milliseconds: 33,333,333 ns gives 34. Rounding down would wake
            // the loop before the frame is due and leave it spinning on zero timeouts.
            timeout = int(std::max<int64_t>(0, (nextFrame - now + 999999) / 1000000));
        } else {
            nextFrame = 0;
        }
        // poll() skips negative descriptors, which is how a closed stdin and an unplugged session
        // drop out of the wait.
        pollfd fds[3] = { { signalFd, POLLIN, 0 }, { stdinOpen ? 0 : -1, POLLIN, 0 },
            { host.session ? fuse_session_fd(host.session) : -1, POLLIN, 0 } };
        if (::poll(fds, 3, timeout) < 0 && errno != EINTR) {
            break;
        }
        if (fds[0].revents & POLLIN) {
            signalfd_siginfo info {};
            [[maybe_unused]] const ssize_t got = ::read(signalFd, &info, sizeof(info));
            break;
        }
        if (fds[2].revents & (POLLIN | POLLERR | POLLHUP)) {
            const int got = fuse_session_receive_buf(host.session, &buffer);
            if (got > 0) {
                fuse_session_process_buf(host.session, &buffer);
            } else if (got < 0 && got != -EINTR && got != -EAGAIN) {
                // The kernel ended the connection (unmounted from outside).
                say("unplugged " + host.path);
                unplug();
            }
        }
        // Asked again because the request just served may have stopped the stream. A stream that
        // it started still has nextFrame at 0 and is scheduled in the next pass.
        if (host.session != nullptr && host.device->wantsFrames() && nextFrame != 0
            && monotonicNs() >= nextFrame) {
            // Counted from the due time, not from now, so delays do not add up: a frame due at 100
            // ms but made at 103 is followed by one due at 133, not 136.
            nextFrame += host.device->frameIntervalNs();
            host.device->produceFrame(monotonicNs());
            applyEffects();
        }
        if (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) {
            char chunk[512];
            const ssize_t got = ::read(0, chunk, sizeof(chunk));
            if (got <= 0) {
                stdinOpen = false; // the end of the commands changes nothing
            } else {
                input.append(chunk, size_t(got));
            }
            size_t newline;
            while ((newline = input.find('\n')) != std::string::npos) {
                const std::string line = input.substr(0, newline);
                input.erase(0, newline + 1);
                const fakecam::Command command = fakecam::parseCommand(line);
                switch (command) {
                case fakecam::Command::None:
                    break;
                case fakecam::Command::Unknown:
                    std::fprintf(stderr, "korvanta-fakecam: unknown command \"%s\"\n", line.c_str());
                    break;
                case fakecam::Command::Stall:
                case fakecam::Command::Resume:
                    if (host.session != nullptr) {
                        host.device->command(command);
                        applyEffects();
                    }
                    break;
                case fakecam::Command::Unplug:
                    if (host.session != nullptr) {
                        unplug();
                        say("unplugged " + host.path);
                    }
                    break;
                case fakecam::Command::Plug:
                    // At startup a failed plug() ends the process; here it is only reported, and
                    // the command can be given again.
                    if (host.session == nullptr && plug(why) != Plugged::Yes) {
                        std::fprintf(stderr, "korvanta-fakecam: %s\n", why.c_str());
                    }
                    break;
                case fakecam::Command::Quit:
                    quit = true;
                    break;
                }
            }
            if (input.size() > 4096) {
                input.clear(); // no command is this long
            }
        }
    }
    std::free(buffer.mem);
    unplug();
    // Comes after unplug(), since the FUSE handlers use the device as long as the session lives.
    delete host.device;
    return 0;
}
