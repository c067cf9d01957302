// Loads arbitrary bytes as a sample and as a decoding music, as the sound players do with files
// and memory: nothing may crash, hang or allocate by a header's claim.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "audioengine/engine.h"
#include "audioengine/null_backend_control.h"

namespace ae = audioengine;

// libsndfile 1.2.0 leaks libvorbis's info block when a Vorbis header breaks off: the library's
// leak, not ours (our decoder closes every file it opened).
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:vorbis_info_init\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool opened = [] {
        ae::testing::useNullBackend();
        return ae::init(ae::playbackDeviceNoSound);
    }();
    if (!opened) {
        return 0;
    }
    if (const ae::Handle sample = ae::sampleLoad(data, size, 1, 0)) {
        if (const ae::Handle channel = ae::sampleGetChannel(sample)) {
            ae::channelPlay(channel, true);
        }
        ae::sampleFree(sample);
    }
    if (const ae::Handle music = ae::musicLoad(data, size, ae::flagDecode)) {
        std::vector<float> buffer(4096);
        while (ae::channelGetData(music, buffer.data(), static_cast<std::uint32_t>(buffer.size() * sizeof(float))) !=
               ae::dataError) {
        }
        ae::musicFree(music);
    }
    return 0;
}
