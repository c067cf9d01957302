#pragma once

// A steady 440 Hz tone into the private sound server's pipe source (its standard microphone,
// private_pulse.h), 10 ms at a time in real time, from a thread of its own until destroyed.

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <QByteArray>
#include <QtGlobal>

namespace testclient {

class ToneFeeder {
public:
    ToneFeeder()
    {
        const QByteArray path = qgetenv("PULSE_RUNTIME_PATH") + "/capture.pipe";
        _fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK);
        if (_fd < 0)
            return;
        _thread = std::thread([this] {
            constexpr int rate = 48000;
            constexpr int block = rate / 100;
            std::vector<float> samples(block);
            long position = 0;
            auto next = std::chrono::steady_clock::now();
            while (!_stop) {
                for (float& sample : samples)
                    sample = 0.5f * float(std::sin(2.0 * M_PI * 440.0 * double(position++) / rate));
                // A full pipe drops the block: the server reads in real time.
                [[maybe_unused]] const ssize_t written
                    = ::write(_fd, samples.data(), samples.size() * sizeof(float));
                next += std::chrono::milliseconds(10);
                std::this_thread::sleep_until(next);
            }
        });
    }
    ~ToneFeeder()
    {
        _stop = true;
        if (_thread.joinable())
            _thread.join();
        if (_fd >= 0)
            ::close(_fd);
    }
    ToneFeeder(const ToneFeeder&) = delete;
    ToneFeeder& operator=(const ToneFeeder&) = delete;

    bool running() const { return _fd >= 0; }

private:
    int _fd = -1;
    std::atomic<bool> _stop { false };
    std::thread _thread;
};

} // namespace testclient
