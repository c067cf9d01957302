// Deploy channels: key texts both ways, the fallback, the catalogue texts and the list model.

#include <QCoreApplication>
#include <QTranslator>

#include <gtest/gtest.h>

#include "log_capture.h"
#include "service/deploy_channel.h"

namespace {

using namespace DeployChannel;

// Pins how a channel converts to and from its key text, how it gets its displayed name, and how
// the model holds it. Parsing ignores case, while writing gives lower case. A value outside the
// four channels, made here by a cast, yields an empty text in both directions of output.
TEST(DeployChannelTest, KeyTextsBothWays)
{
    EXPECT_EQ(allChannels(), (std::vector<Channel> { Stable, Beta, Internal, Insider }));
    // "Release" and the empty text both parse to Stable.
    const std::pair<const char*, Channel> parsed[] = { { "BETA", Beta }, { "Release", Stable }, { "", Stable },
        { "insider", Insider }, { "Internal", Internal } };
    for (const auto& [text, channel] : parsed) {
        EXPECT_EQ(fromString(QString::fromLatin1(text)), channel) << text;
    }
    EXPECT_EQ(toString(Insider), "insider");
    EXPECT_EQ(toString(static_cast<Channel>(7)), "");
    // Insider falls back to Stable, whereas Beta has no fallback at all.
    EXPECT_EQ(fallbackChannel(Insider), std::optional<Channel>(Stable));
    EXPECT_EQ(fallbackChannel(Beta), std::nullopt);
}

TEST(DeployChannelTest, NamesComeFromBothCatalogues)
{
    for (const char* catalogue : { ":/korvanta-en.qm", ":/korvanta-de.qm" }) {
        SCOPED_TRACE(catalogue);
        QTranslator translator;
        // Asserted, since without a loaded catalogue the names below would not come from it.
        ASSERT_TRUE(translator.load(QString::fromLatin1(catalogue)));
        QCoreApplication::installTranslator(&translator);
        EXPECT_EQ(translatedName(Stable), "Release");
        EXPECT_EQ(translatedName(Beta), "Beta");
        EXPECT_EQ(translatedName(Internal), "Internal");
        EXPECT_EQ(translatedName(Insider), "Insider");
        EXPECT_EQ(translatedName(static_cast<Channel>(9)), "");
        // Taken out before the next pass, so each pass reads its names from one catalogue alone.
        QCoreApplication::removeTranslator(&translator);
    }
}

TEST(DeployChannelTest, ModelAddsEachChannelOnce)
{
    DeployChannelModel model;
    // Every role answers with the channel (QML reads it under "channel"), so Qt's model tester,
    // which wants a size for the size-hint role, does not apply here.
    LogCapture::instance().clear();
    model.addDeployChannel(Beta);
    // The repeated channel adds neither a row nor a second log record.
    model.addDeployChannel(Beta);
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(LogCapture::instance().withMessage("adding deploy channel to model").size(), 1u);
    EXPECT_EQ(LogCapture::instance().withMessage("adding deploy channel to model")[0].field("channel"), "Beta");
    for (int role : { int(Qt::DisplayRole), int(Qt::UserRole) }) {
        EXPECT_EQ(model.data(model.index(0), role).value<Channel>(), Beta);
    }
    // With one row, index(1) is out of range and therefore invalid, and data() answers it with an
    // invalid QVariant.
    EXPECT_FALSE(model.data(model.index(1)).isValid());
    EXPECT_EQ(model.roleNames().value(Qt::DisplayRole), "channel");
}

} // namespace
