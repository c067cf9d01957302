// The client's assets as the program carries them: every named resource path resolves right
// after start (before any QML engine exists), pictures and sounds have their formats, sizes and
// lengths, the modules' qmldir files name their modules and types, and every file in the
// resources is covered by the asset licence table.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "qt_print.h"

#include <ostream>

// Failure messages name paths and lines.
static std::ostream& operator<<(std::ostream& out, const QString& text) { return out << text.toStdString(); }

#ifndef KORVANTA_ASSETS_README
#error "KORVANTA_ASSETS_README must name the asset licence table"
#endif

namespace {

// The trailing slash lets the relative paths of the tables be appended directly. kShaders has
// none, as it only serves as a root to search and as text in a message.
const QString kAssets = QStringLiteral(":/qt/qml/Korvanta/Assets/");
const QString kShaders = QStringLiteral(":/modules/Quintel/shaders");

// The format is the name QImageReader gives, not the file's suffix: a .jpg file is "jpeg" here.
struct Picture {
    const char* path;  // below kAssets
    const char* format;
    int width;
    int height;
};

// The pictures and their formats and sizes (an SVG's default size).
const Picture kPictures[] = {
    {"korvanta_logo_normal_black.svg", "svg", 2040, 425},
    {"Decoration/dc_update_available.svg", "svg", 76, 73},
    {"Decoration/EmptyState/dc_search_empty.svg", "svg", 75, 75},
    {"Decoration/EmptyState/dc_search.svg", "svg", 75, 75},
    {"Decoration/EmptyState/dc_toolbox.svg", "svg", 75, 75},
    {"Decoration/EmptyState/dc_toolbox_variation.svg", "svg", 75, 75},
    {"Feedback/fb_success.svg", "svg", 42, 42},
    {"Feedback/fb_warning.svg", "svg", 43, 42},
    {"Feedback/fb_email_sent.svg", "svg", 132, 43},
    {"Emojis/raised_hand.png", "png", 144, 144},
    {"Emojis/confetti.png", "png", 96, 96},
    {"Emojis/love.png", "png", 96, 96},
    {"Emojis/joy.png", "png", 96, 96},
    {"Emojis/trophy.png", "png", 96, 96},
    {"Emojis/graduation.png", "png", 96, 96},
    {"Emojis/astonished.png", "png", 96, 96},
    {"Emojis/like.png", "png", 96, 96},
    {"Emojis/applause.png", "png", 96, 96},
    {"Particles/particle_confetti.png", "png", 260, 260},
    {"Particles/noise_confetti.png", "png", 500, 500},
    {"Particles/particle_korvanta.png", "png", 128, 128},
    {"Particles/particle_vexodev.png", "png", 128, 128},
    {"Particles/particle_circle_blurred.png", "png", 1024, 1024},
    {"VirtualBackgrounds/Blur/medium.jpg", "jpeg", 64, 36},
    {"VirtualBackgrounds/Blur/strong.jpg", "jpeg", 64, 36},
};

// The order of the files matters, because the list is compared as a whole with a folder listing
// sorted by name.
struct Family {
    const char* folder;  // below kAssets
    QStringList files;   // in name order
    int width;
    int height;
};

const std::vector<Family>& families() {
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid in the callers' loops.
    static const std::vector<Family> list = {
        {"VirtualBackgrounds/Color",
         {"a1.jpg", "a2.jpg", "a3.jpg", "g1.jpg", "g2.jpg", "g3.jpg", "z1.jpg", "z2.jpg", "z3.jpg"},
         192, 108},
        {"VirtualBackgrounds/Default",
         {"1001.jpg", "1002.jpg", "1003.jpg", "1004.jpg", "1005.jpg", "1006.jpg", "1007.jpg", "1008.jpg",
          "1009.jpg", "2001.jpg"},
         960, 540},
        {"VirtualBackgrounds/Study",
         {"1001.jpg", "1002.jpg", "1003.jpg", "1004.jpg", "1005.jpg", "1006.jpg", "2001.jpg", "2002.jpg",
          "2003.jpg"},
         960, 540},
    };
    return list;
}

struct Sound {
    const char* file;  // below Sounds/
    double seconds;
};

// Also the complete list of the Sounds folder: a .wav file there without a row fails the sound
// test, so a new sound needs its row and length here.
const Sound kSounds[] = {
    {"audio_disconnected.wav", 0.50},
    {"audio_reconnected.wav", 0.50},
    {"speaker_selected.wav", 0.46},
    {"speaker_test.wav", 3.00},
    {"chat_message_received.wav", 0.01},
    {"chat_message_received_loud.wav", 1.59},
    {"direct_message_received_loud.wav", 1.13},
    {"chat_message_sent.wav", 0.02},
    {"notification_generic.wav", 0.58},
    {"user_joined.wav", 0.35},
    {"user_left.wav", 0.37},
    {"spectator_joined.wav", 1.55},
    {"break_enter.wav", 0.46},
    {"break_exit.wav", 0.38},
    {"remote_transmission_discreet.wav", 0.13},
};

// Further files that documents and native code name by path.
const char* const kOtherPaths[] = {
    "Icons/KorvantaIcons.ttf",
    "Icons/Icons.qml",
    "Icons/IconHelpers.qml",
    "Icons/EmojiIcons.qml",
};

struct Module {
    const char* uri;
    QStringList types;  // "singleton Name" or "Name"; those that must be listed
};

const std::vector<Module>& modules() {
    // An empty type list has a meaning of its own: for modules under Korvanta.Assets the test then
    // demands that the qmldir declares no type at all.
    static const std::vector<Module> list = {
        {"Korvanta.Style", {"singleton Style"}},
        {"Korvanta.Style.Tokens",
         {"KorvantaDesignTokensA11yLight", "KorvantaDesignTokensDark", "KorvantaDesignTokensLight",
          "DesignTokensBase", "singleton DesignTokens"}},
        {"Korvanta.UIKit", {"singleton I18n"}},
        {"Korvanta.Assets", {}},
        {"Korvanta.Assets.Decoration", {}},
        {"Korvanta.Assets.Decoration.EmptyState", {}},
        {"Korvanta.Assets.Emojis", {}},
        {"Korvanta.Assets.Feedback", {}},
        {"Korvanta.Assets.Icons", {"singleton EmojiIcons", "singleton IconHelpers", "singleton Icons"}},
        {"Korvanta.Assets.Particles", {}},
        {"Korvanta.Assets.Sounds", {}},
        {"Korvanta.Assets.VirtualBackgrounds", {}},
        {"Korvanta.Assets.VirtualBackgrounds.Blur", {}},
        {"Korvanta.Assets.VirtualBackgrounds.Color", {}},
        {"Korvanta.Assets.VirtualBackgrounds.Default", {}},
        {"Korvanta.Assets.VirtualBackgrounds.Study", {}},
    };
    return list;
}

QByteArray readResource(const QString& path) {
    QFile file(path);
    // A resource that can't be opened gives empty bytes. Callers notice that as a sound that
    // doesn't open or a qmldir without lines.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// --- WAV reading through libsndfile, from memory ---------------------------------------------

struct MemoryFile {
    QByteArray data;
    // Stays between 0 and the data's size: memorySeek clamps it and memoryRead advances by no more
    // than what is left. The subtraction and the copy in memoryRead rely on that.
    sf_count_t position = 0;
};

sf_count_t memoryLength(void* user) { return static_cast<MemoryFile*>(user)->data.size(); }

sf_count_t memorySeek(sf_count_t offset, int whence, void* user) {
    auto* file = static_cast<MemoryFile*>(user);
    // The base is the start, the current position or the end. With 100 bytes and position 40, an
    // offset of -10 leads to 30 from the current position and to 90 from the end; +20 from the end
    // would be 120 and is clamped to 100.
    sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? file->position : file->data.size();
    file->position = std::clamp<sf_count_t>(base + offset, 0, file->data.size());
    return file->position;
}

sf_count_t memoryRead(void* target, sf_count_t count, void* user) {
    auto* file = static_cast<MemoryFile*>(user);
    // Counts bytes. With 100 bytes and position 90, a request for 4096 gives 10 and the next one
    // gives 0, which tells libsndfile that the data has ended.
    const sf_count_t n = std::min<sf_count_t>(count, file->data.size() - file->position);
    std::memcpy(target, file->data.constData() + file->position, static_cast<size_t>(n));
    file->position += n;
    return n;
}

// Files are opened for reading only; this fills the write slot of the callback table and reports
// that nothing was written.
sf_count_t memoryWrite(const void*, sf_count_t, void*) { return 0; }

sf_count_t memoryTell(void* user) { return static_cast<MemoryFile*>(user)->position; }

struct WavFacts {
    bool opened = false;
    // Zeroed because libsndfile expects the format field to be 0 when a file is opened for
    // reading; the opening then fills the structure.
    SF_INFO info{};
    double peak = 0.0;
};

WavFacts readWav(const QByteArray& bytes) {
    WavFacts facts;
    // Shares the bytes with the caller's array and doesn't copy them. Both this object and the
    // callback table must live until sf_close, since libsndfile calls back into them.
    MemoryFile file{bytes, 0};
    // The callbacks are matched by position: length, seek, read, write, tell. Some have similar
    // signatures, so a swap could go unnoticed by the compiler.
    SF_VIRTUAL_IO io{memoryLength, memorySeek, memoryRead, memoryWrite, memoryTell};
    SNDFILE* sound = sf_open_virtual(&io, SFM_READ, &facts.info, &file);
    if (!sound)
        return facts;
    facts.opened = true;
    std::vector<float> block(4096);
    sf_count_t n = 0;
    // The count is in single samples over all channels and must be a multiple of the channel
    // count; 4096 samples are 2048 stereo frames. A result of 0 ends the loop.
    while ((n = sf_read_float(sound, block.data(), static_cast<sf_count_t>(block.size()))) > 0) {
        // Float samples are scaled to the range from -1 to 1, so the peak is a share of full
        // scale, whatever the file's sample width.
        for (sf_count_t i = 0; i < n; ++i)
            facts.peak = std::max(facts.peak, static_cast<double>(std::fabs(block[static_cast<size_t>(i)])));
    }
    sf_close(sound);
    return facts;
}

// --- the licence table ------------------------------------------------------------------------

// The path patterns of the first column of the README's licence table, as anchored expressions
// over full resource paths.
std::vector<QRegularExpression> licencePatterns(QStringList* spelled) {
    std::vector<QRegularExpression> patterns;
    QFile readme(QStringLiteral(KORVANTA_ASSETS_README));
    // An unreadable README gives no patterns, which the caller turns into a failure of its own;
    // otherwise the files would be reported one by one as not covered.
    if (!readme.open(QIODevice::ReadOnly | QIODevice::Text))
        return patterns;
    bool inTable = false;
    const QRegularExpression code(QStringLiteral("`([^`]+)`"));
    while (!readme.atEnd()) {
        const QString line = QString::fromUtf8(readme.readLine()).trimmed();
        // Each second-level heading decides anew whether the table is being read, so the next one
        // after "## Licences" ends it. A "### " heading doesn't match this prefix and leaves the
        // state alone.
        if (line.startsWith(QLatin1String("## "))) {
            inTable = line == QLatin1String("## Licences");
            continue;
        }
        if (!inTable || !line.startsWith(QLatin1Char('|')) || line.startsWith(QLatin1String("|---")))
            continue;
        const QString first = line.section(QLatin1Char('|'), 1, 1);
        // One cell may hold several patterns, each in its own backquotes. A row without any, such
        // as a plain heading row, adds nothing.
        for (auto it = code.globalMatch(first); it.hasNext();) {
            QString pattern = it.next().captured(1);
            // A pattern that starts with ":/" is a full path, as files outside kAssets need;
            // others are taken relative to kAssets.
            if (!pattern.startsWith(QLatin1String(":/")))
                pattern = kAssets + pattern;
            spelled->append(pattern);
            QString expression = QRegularExpression::escape(pattern);
            expression.replace(QLatin1String("\\*"), QLatin1String("[^/]*"));
            // Anchored so that a pattern has to match the whole path; otherwise a row for one file
            // would also cover longer paths that contain it.
            patterns.emplace_back(QRegularExpression::anchoredPattern(expression));
        }
    }
    return patterns;
}

QStringList filesBelow(const QString& root) {
    QStringList files;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    // QDirIterator promises no order; sorting makes the failure messages come in the same sequence
    // on each run.
    files.sort();
    return files;
}

}  // namespace

TEST(AssetsResources, EveryNamedPathResolves) {
    // Gathers the paths from the tables and doesn't scan folders, so a file missing from the
    // resources is found here by name.
    QStringList paths;
    for (const Picture& picture : kPictures)
        paths << kAssets + QLatin1String(picture.path);
    for (const Family& family : families())
        for (const QString& file : family.files)
            paths << kAssets + QLatin1String(family.folder) + QLatin1Char('/') + file;
    for (const Sound& sound : kSounds)
        paths << kAssets + QLatin1String("Sounds/") + QLatin1String(sound.file);
    for (const char* other : kOtherPaths)
        paths << kAssets + QLatin1String(other);
    for (const QString& path : paths) {
        QFile file(path);
        EXPECT_TRUE(file.exists()) << path;
        // An entry can exist and still be empty, which the existence check alone would let pass.
        EXPECT_GT(file.size(), 0) << path;
    }
}

TEST(AssetsResources, PicturesHaveTheirFormatAndSize) {
    for (const Picture& picture : kPictures) {
        const QString path = kAssets + QLatin1String(picture.path);
        QImageReader reader(path);
        EXPECT_EQ(reader.format(), QByteArray(picture.format)) << path;
        EXPECT_EQ(reader.size(), QSize(picture.width, picture.height)) << path;
        // The size can come from the header alone; reading the image shows that the picture data
        // decodes too.
        const QImage image = reader.read();
        EXPECT_FALSE(image.isNull()) << path << ": " << reader.errorString();
    }
    // Transparency is not part of the table, so it is checked separately for this one picture.
    const QImage hand(kAssets + QLatin1String("Emojis/raised_hand.png"));
    EXPECT_TRUE(hand.hasAlphaChannel());
}

TEST(AssetsResources, BackgroundFoldersListTheirPicturesInNameOrder) {
    for (const Family& family : families()) {
        const QString folder = kAssets + QLatin1String(family.folder);
        const QStringList listed =
            QDir(folder).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
        // Comparing whole lists catches a missing file, an extra one and a different order at
        // once.
        EXPECT_EQ(listed, family.files) << folder;
        for (const QString& file : listed) {
            const QString path = folder + QLatin1Char('/') + file;
            QImageReader reader(path);
            EXPECT_EQ(reader.format(), QByteArray("jpeg")) << path;
            EXPECT_EQ(reader.size(), QSize(family.width, family.height)) << path;
        }
    }
}

TEST(AssetsResources, SoundsArePcmStereoOfTheirLength) {
    QStringList expected;
    for (const Sound& sound : kSounds) {
        const QString path = kAssets + QLatin1String("Sounds/") + QLatin1String(sound.file);
        expected << QLatin1String(sound.file);
        const WavFacts facts = readWav(readResource(path));
        // The facts below mean something only for an opened file, so a failure here ends the test
        // and the remaining sounds aren't looked at.
        ASSERT_TRUE(facts.opened) << path;
        // Compares the complete format value, so a different container, sample width or explicit
        // byte order fails.
        EXPECT_EQ(facts.info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16) << path;
        EXPECT_EQ(facts.info.channels, 2) << path;
        EXPECT_EQ(facts.info.samplerate, 44100) << path;
        // A frame holds one sample for each channel, so stereo needs no halving: 3.00 seconds are
        // 132300 frames. The tolerance of 0.010 seconds is 441 frames.
        const double seconds = static_cast<double>(facts.info.frames) / 44100.0;
        EXPECT_NEAR(seconds, sound.seconds, 0.010) << path;
        // Also needed for the shortest sound: at 0.01 seconds the tolerance reaches down to
        // practically no length, and an empty file has a peak of 0.
        EXPECT_GT(facts.peak, 0.05) << path << " is silent";
    }
    // no sound beside those of the table
    expected.sort();
    EXPECT_EQ(QDir(kAssets + QLatin1String("Sounds")).entryList({QStringLiteral("*.wav")}, QDir::Files, QDir::Name),
              expected);
}

TEST(AssetsResources, QmldirsNameTheirModulesAndTypesAt254) {
    QSet<QString> known;
    for (const Module& module : modules()) {
        // Drops the common prefix and turns dots into folders: "Korvanta.Assets.Emojis" becomes
        // "Assets/Emojis", whose qmldir is :/qt/qml/Korvanta/Assets/Emojis/qmldir.
        const QString folder = QString::fromLatin1(module.uri).mid(int(std::strlen("Korvanta.")))
                                   .replace(QLatin1Char('.'), QLatin1Char('/'));
        const QString path = QStringLiteral(":/qt/qml/Korvanta/") + folder + QStringLiteral("/qmldir");
        known.insert(path);
        const QStringList lines =
            QString::fromUtf8(readResource(path)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_FALSE(lines.isEmpty()) << path << " is missing";
        // The whole line must be equal, so trailing blanks or a carriage return would fail as
        // well.
        EXPECT_TRUE(lines.contains(QStringLiteral("module ") + QLatin1String(module.uri))) << path;
        EXPECT_TRUE(lines.contains(QStringLiteral("prefer :/qt/qml/Korvanta/") + folder + QLatin1Char('/')))
            << path;
        for (const QString& type : module.types) {
            const bool listed = std::any_of(lines.begin(), lines.end(), [&](const QString& line) {
                // The space after the name keeps a longer name from counting: "singleton Icons "
                // isn't found in a line for a type named IconsExtra.
                return line.startsWith(type + QLatin1Char(' '));
            });
            EXPECT_TRUE(listed) << path << " lacks " << type;
        }
        // The asset modules but Icons declare no types: documents name their files by path.
        if (module.types.isEmpty() && QLatin1String(module.uri).startsWith(QLatin1String("Korvanta.Assets"))) {
            // Matches a name followed by a version, with or without "singleton", such as "Icons
            // 254.0 Icons.qml". The module and prefer lines carry no version and don't match.
            const QRegularExpression typeLine(QStringLiteral("^(singleton )?\\w+ \\d+\\.\\d+ "));
            for (const QString& line : lines)
                EXPECT_FALSE(typeLine.match(line).hasMatch()) << path << " declares a type: " << line;
        }
    }
    // Every client module found in the resources, those above and later ones alike: a module
    // line, a prefer line, and each type line at 254.0.
    const QSet<QString> keywords = {"module", "linktarget", "optional", "plugin", "classname", "typeinfo",
                                    "prefer", "depends", "import", "designersupported", "static", "system"};
    int found = 0;
    for (const QString& path : filesBelow(QStringLiteral(":/qt/qml/Korvanta"))) {
        if (!path.endsWith(QLatin1String("/qmldir")))
            continue;
        ++found;
        const QStringList lines =
            QString::fromUtf8(readResource(path)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Removes the six characters of "qmldir" and keeps the slash before them, which the prefer
        // line ends with.
        const QString folder = path.chopped(int(std::strlen("qmldir")));
        EXPECT_TRUE(lines.contains(QStringLiteral("prefer ") + folder)) << path;
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                [](const QString& l) { return l.startsWith(QLatin1String("module Korvanta")); }))
            << path;
        for (QString line : lines) {
            QStringList words = line.simplified().split(QLatin1Char(' '));
            if (words.isEmpty() || keywords.contains(words.first()) || words.first().startsWith(QLatin1Char('#')))
                continue;
            // Without the leading word the rest is name, version, file: "singleton Icons 254.0
            // Icons.qml" leaves "254.0" at index 1, where an unprefixed line has it too.
            if (words.first() == QLatin1String("singleton") || words.first() == QLatin1String("internal"))
                words.removeFirst();
            // Stops here on a short line, as the access to word 1 below needs the word to exist.
            ASSERT_GE(words.size(), 3) << path << ": " << line;
            EXPECT_EQ(words.at(1), QStringLiteral("254.0")) << path << ": " << line;
        }
    }
    for (const QString& path : known)
        EXPECT_TRUE(QFile::exists(path)) << path;
    // Guards the scan itself: had it found no files, its loop would have checked nothing and still
    // passed. The table gives 16 paths, so at least 16 files must turn up.
    EXPECT_GE(found, int(known.size()));
}

TEST(AssetsResources, EveryResourceFileIsInTheLicenceTable) {
    QStringList spelled;
    const std::vector<QRegularExpression> patterns = licencePatterns(&spelled);
    ASSERT_FALSE(patterns.empty()) << "no path patterns read from " << KORVANTA_ASSETS_README;
    QStringList files = filesBelow(kAssets);
    const QStringList shaders = filesBelow(kShaders);
    // A missing or renamed shader folder would give an empty list, and the coverage loop would
    // pass without having looked at a shader.
    EXPECT_FALSE(shaders.isEmpty()) << kShaders << " holds no shader";
    files += shaders;
    // A lower bound against a scan that misses folders. The tables above alone name 72 files: 25
    // pictures, 28 backgrounds, 15 sounds and 4 others.
    EXPECT_GT(files.size(), 60);
    for (const QString& file : files) {
        // One matching row is enough, and rows may overlap. The reverse isn't checked here: a
        // pattern that matches no file goes unreported.
        const bool covered = std::any_of(patterns.begin(), patterns.end(), [&](const QRegularExpression& p) {
            return p.match(file).hasMatch();
        });
        EXPECT_TRUE(covered) << file << " matches no row of the licence table";
    }
}
