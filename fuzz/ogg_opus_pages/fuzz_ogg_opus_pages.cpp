// Reads arbitrary bytes as an Ogg Opus file through the file source, for more firings than the
// file has packets, so that reading runs past the end and loops: nothing may crash, hang or read
// out of bounds, and every packet sent has a packet length Opus accepts and is no longer than the file.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QObject>
#include <opus.h>

#include "audio/audio_clock.h"
#include "audio/audio_file_source.h"
#include "core/flog.h"

namespace {

// The timer never fires by itself: the loop below drives the source.
int neverFire(int)
{
    return 3600 * 1000;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_ogg_opus_pages";
    static char* argv[] = { name, nullptr };
    static QCoreApplication* app = [] {
        flog::global_logger.set_level(flog::critical_level + 1);
        audioclock::setIntervalForTesting(&neverFire);
        return new QCoreApplication(argc, argv);
    }();
    (void)app;
    static const QString path = QDir::temp().filePath(
        QStringLiteral("fuzz_ogg_opus_pages_%1.opus").arg(QCoreApplication::applicationPid()));

    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            std::abort();
        }
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    OpusFileSource source(path);
    QObject::connect(&source, &OpusFileSource::rawOpusDataOut, [size](const QByteArray& packet) {
        if (static_cast<std::size_t>(packet.size()) > size
            || opus_packet_get_nb_samples(reinterpret_cast<const unsigned char*>(packet.constData()),
                   static_cast<opus_int32>(packet.size()), 48000)
                < 0) {
            std::abort();
        }
    });
    const std::size_t firings = std::min<std::size_t>(4 + size / 64, 200);
    for (std::size_t i = 0; i < firings; ++i) {
        QMetaObject::invokeMethod(&source, "onNextAudioFrame", Qt::DirectConnection);
    }
    if (source.frameIntervalMs() <= 0) {
        std::abort();
    }
    return 0;
}
