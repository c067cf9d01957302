// Feeds arbitrary payloads (a capture-time varint, then what claims to be an Opus packet) into a
// decoder and pulls its play-out after each, in requests of varying length: nothing may crash,
// read out of bounds or leave the request partly unwritten.
//
// Input: chunks of one control byte and up to 127 payload bytes. The control byte's low 7 bits
// are the payload length; its high bit picks a short (500-frame) pull instead of a 960-frame one.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <QByteArray>
#include <QCoreApplication>

#include "audio/audio_clock.h"
#include "audio/audio_decoder.h"

namespace {

std::int64_t g_nowMs = 0;
std::int64_t virtualNow()
{
    return g_nowMs;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_audio_payloads";
    static char* argv[] = { name, nullptr };
    static QCoreApplication* app = [] {
        audioclock::setMonotonicForTesting(&virtualNow);
        return new QCoreApplication(argc, argv);
    }();
    (void)app;

    AudioDecoder decoder(true);
    std::vector<float> request;
    std::size_t at = 0;
    while (at < size) {
        const std::uint8_t control = data[at++];
        const std::size_t length = std::min<std::size_t>(control & 0x7f, size - at);
        decoder.audioDataIn(
            QByteArray(reinterpret_cast<const char*>(data + at), static_cast<qsizetype>(length)));
        at += length;
        const int frames = (control & 0x80) ? 500 : 960;
        request.assign(static_cast<std::size_t>(frames) * 2, NAN);
        g_nowMs += 20;
        decoder.processPlayback(request);
        for (float s : request) {
            // Every sample written (the request starts as NaN); decoded garbage may be loud but
            // never infinite.
            if (!std::isfinite(s)) {
                std::abort();
            }
        }
    }
    QCoreApplication::sendPostedEvents();
    return 0;
}
