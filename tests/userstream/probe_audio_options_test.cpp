// room_probe's audio options: each value read, wrong values and companions without --audio refused.

#include <gtest/gtest.h>

#include "room_probe_audio.h"

namespace {

// One command line with its outcome. The expected options are compared just for accepted rows, so
// refused rows leave them empty.
struct Row {
    QStringList args; // option, value pairs
    bool accepted;
    ProbeAudioOptions expected;
};

// Sets what a plain --audio gives and leaves the other fields at their defaults, so each accepted
// row also checks that options not given stay untouched.
ProbeAudioOptions audio(const QString& in, const QString& out)
{
    ProbeAudioOptions o;
    o.enabled = true;
    o.input = in;
    o.output = out;
    return o;
}

TEST(ProbeAudioOptions, ValuesReadWrongOnesAndLoneCompanionsRefused)
{
    // Expected result of the row with padded device names: the outer spaces are trimmed, while the
    // space inside "Korvanta B" stays. "off" becomes 0 and "on" becomes 1.
    ProbeAudioOptions full = audio("korvanta_pipe", "Korvanta B");
    full.vadModes = 0;
    full.noiseReduction = 0;
    full.aec = 1;
    full.file = "/tmp/a.opus";
    // --share-audio fills one of two fields: the word "all" sets the flag, and a number such as
    // 4242 sets the process id.
    ProbeAudioOptions all = audio("default", "default");
    all.shareAll = true;
    ProbeAudioOptions pid = audio("default", "default");
    pid.sharePid = 4242;
    const Row rows[] = {
        { { "--audio", "default,default" }, true, audio("default", "default") },
        { { "--audio", " korvanta_pipe , Korvanta B ", "--vad-modes", "0", "--noise-reduction", "off",
              "--aec", "on", "--audio-file", "/tmp/a.opus" },
            true, full },
        { { "--audio", "default,default", "--share-audio", "all" }, true, all },
        { { "--audio", "default,default", "--share-audio", "4242" }, true, pid },
        { { "--audio", "default" }, false, {} },
        { { "--audio", "a,b,c" }, false, {} },
        { { "--audio", ",b" }, false, {} },
        { { "--audio", "a,b", "--vad-modes", "32" }, false, {} },
        { { "--audio", "a,b", "--vad-modes", "-1" }, false, {} },
        { { "--audio", "a,b", "--vad-modes", "x" }, false, {} },
        { { "--audio", "a,b", "--noise-reduction", "yes" }, false, {} },
        { { "--audio", "a,b", "--aec", "" }, false, {} },
        { { "--audio", "a,b", "--share-audio", "0" }, false, {} },
        { { "--audio", "a,b", "--share-audio", "some" }, false, {} },
        { { "--audio", "a,b", "--audio-file", "" }, false, {} },
        { { "--vad-modes", "0" }, false, {} },
        { { "--share-audio", "all" }, false, {} },
        { { "--audio-file", "/tmp/a.opus" }, false, {} },
    };
    for (const Row& row : rows) {
        // Names the row in a failure message, as all rows run through the same assertions.
        SCOPED_TRACE(row.args.join(' ').toStdString());
        ProbeAudioOptions parsed;
        QString problem;
        bool ok = true;
        // Walks option and value in steps of two and stops at the first refusal, so the problem
        // text stays that of the refused option.
        for (int i = 0; ok && i + 1 < row.args.size(); i += 2) {
            EXPECT_TRUE(isProbeAudioOption(row.args[i]));
            ok = parseProbeAudioOption(row.args[i], row.args[i + 1], &parsed, &problem);
        }
        // Runs after all pairs because the rule about companions concerns the whole set, not one
        // option. The && skips it after a refusal, which keeps the earlier problem text.
        ok = ok && checkProbeAudioOptions(parsed, &problem);
        EXPECT_EQ(ok, row.accepted);
        // A refusal must come with a reason; what was parsed up to then is not compared.
        if (!row.accepted) {
            EXPECT_FALSE(problem.isEmpty());
            continue;
        }
        EXPECT_EQ(parsed.enabled, row.expected.enabled);
        EXPECT_EQ(parsed.input, row.expected.input);
        EXPECT_EQ(parsed.output, row.expected.output);
        EXPECT_EQ(parsed.vadModes, row.expected.vadModes);
        EXPECT_EQ(parsed.noiseReduction, row.expected.noiseReduction);
        EXPECT_EQ(parsed.aec, row.expected.aec);
        EXPECT_EQ(parsed.file, row.expected.file);
        EXPECT_EQ(parsed.shareAll, row.expected.shareAll);
        EXPECT_EQ(parsed.sharePid, row.expected.sharePid);
    }
    // Options outside the audio group must not be claimed by this parser.
    EXPECT_FALSE(isProbeAudioOption("--send"));
    EXPECT_FALSE(isProbeAudioOption("--user"));
}

} // namespace
