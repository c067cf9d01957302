// Feeds the input, in two pieces, to an upstream and a downstream vandrel stream that never
// connect: the varint reader and the dispatch of every message kind run on whatever arrives.

#include "media/vandrel_stream.h"

#include "core/flog.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    flog::global_logger.set_level(flog::critical_level + 1);
    VandrelStream::Timing t;
    t.connectDelayMin = std::chrono::hours(1);
    t.connectDelayMax = std::chrono::hours(2);
    VandrelStream::setTimingForTesting(t);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const qsizetype cut = bytes.isEmpty() ? 0 : static_cast<qsizetype>(data[0]) % (bytes.size() + 1);
    for (const bool downstream : { false, true }) {
        VandrelStream stream(QUrl(QStringLiteral("vandrel://127.0.0.1:1/fuzz")), downstream);
        stream.processSocketData(bytes.left(cut));
        stream.processSocketData(bytes.mid(cut));
        if (stream.totalBytesRecv() != static_cast<qint64>(size)) {
            std::abort();
        }
    }
    return 0;
}
