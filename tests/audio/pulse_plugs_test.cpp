// Devices plugged into a private PulseAudio server (pulse_plugs.h): they appear with their
// descriptions and form factors, descriptions with spaces, brackets, quotes and shell syntax
// arrive whole, an unplugged device goes, and the ones left go with the helper.

#include <sys/stat.h>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "private_pulse.h"
#include "pulse_plugs.h"

namespace {

bool listed(const std::string& kind, const std::string& text)
{
    return PrivatePulse::pactl({ "list", kind }).find(text) != std::string::npos;
}

bool isPipe(const std::string& path)
{
    struct stat info { };
    return stat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
}

TEST(PulsePlugs, PlugsDevicesWithTheirDescriptionsAndUnplugsThemAll)
{
    PrivatePulse server;
    ASSERT_TRUE(server.start(PrivatePulse::standardScript()));
    {
        PulsePlugs plugs;
        const std::string headset
            = plugs.plug(PulsePlugs::Output, "plug_headset", "Kopfhörer (Demo USB)", "headset");
        const std::string speaker
            = plugs.plug(PulsePlugs::Output, "plug_speaker", "Speaker (Left) (Right)  ");
        const std::string mic = plugs.plug(PulsePlugs::Input, "plug_mic", "Mikrofon (Demo(R) Audio)");
        ASSERT_FALSE(headset.empty());
        ASSERT_FALSE(speaker.empty());
        ASSERT_FALSE(mic.empty());
        EXPECT_TRUE(listed("sinks", "Description: Kopfhörer (Demo USB)"));
        EXPECT_TRUE(listed("sinks", "device.form_factor = \"headset\""));
        EXPECT_TRUE(listed("sinks", "Description: Speaker (Left) (Right)  \n"));
        EXPECT_TRUE(listed("sources", "Description: Mikrofon (Demo(R) Audio)"));
        EXPECT_TRUE(isPipe(server.dir() + "/plug_mic.pipe"));

        EXPECT_TRUE(plugs.unplug(mic));
        EXPECT_FALSE(listed("sources", "Name: plug_mic\n"));
        EXPECT_TRUE(listed("sinks", "Name: plug_headset\n"));
        // A module that is not loaded fails the test instead of passing unnoticed.
        EXPECT_NONFATAL_FAILURE(plugs.unplug(mic), "cannot unplug module " + mic);
    }
    EXPECT_FALSE(listed("sinks", "Name: plug_headset\n"));
    EXPECT_FALSE(listed("sinks", "Name: plug_speaker\n"));
    // The server's own devices stay.
    EXPECT_TRUE(listed("sinks", "Name: korvanta_a\n"));
    EXPECT_TRUE(listed("sources", "Name: korvanta_pipe\n"));
}

// A description reaches the server as it is, whatever the shell or the module arguments would
// make of its quotes and its shell syntax.
TEST(PulsePlugs, DescriptionsWithQuotesAndShellSyntaxArriveWhole)
{
    PrivatePulse server;
    ASSERT_TRUE(server.start(PrivatePulse::standardScript()));
    PulsePlugs plugs;
    ASSERT_FALSE(
        plugs.plug(PulsePlugs::Output, "plug_quoted", "Ada's \"Headset\" \\ $(id) `id` ;|&").empty());
    EXPECT_TRUE(listed("sinks", "Description: Ada's \"Headset\" \\ $(id) `id` ;|&\n"))
        << PrivatePulse::pactl({ "list", "sinks" });
}

} // namespace
