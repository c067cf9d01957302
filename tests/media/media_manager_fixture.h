#pragma once

// A stream manager on its own shutdown registry beside the media relay in process, for the tests
// of the upstream handlers, the vandrel upstreams and the per-user media. Streams connect and end
// at once; the server list never ages. Each test ends with an orderly shutdown, which also checks
// that every stream the manager or a participant made is gone.

#include "media/network_stream.h"
#include "media/stream_manager.h"
#include "media/vandrel_stream.h"
#include "roomstate/media_server_info.h"

#include "base/certificates.h"
#include "log_capture.h"
#include "media_relay.h"
#include "relay_credentials.h"
#include "relay_journal.h"
#include "spin_until.h"
#include "stream_test_setup.h"
#include "stream_test_timing.h"

#include <QDateTime>
#include <QJsonObject>
#include <QNetworkProxy>

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <vector>

class MediaManagerFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() { prepareStreamTests(); }

    void SetUp() override
    {
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        NetworkStream::setTimingForTesting(immediateStreamTiming<NetworkStream::Timing>());
        VandrelStream::setTimingForTesting(immediateStreamTiming<VandrelStream::Timing>());
        LogCapture::instance().clear();
        shutdown = std::make_unique<ShutdownHandler>(nullptr);
        manager = std::make_unique<StreamManager>(&shutdown->registry(), nullptr);
    }

    void TearDown() override
    {
        if (HasFailure()) {
            dumpLog();
        }
        finish();
        StreamManager::setAudioUpstreamHookForTesting(nullptr);
        manager->setSelfVideoDownstreamEnabled(false);
        manager->setSelfAudioDownstreamEnabled(false);
        manager->setAllowDuplicateDownstreams(false);
        manager.reset();
        shutdown.reset();
        relay.reset();
        NetworkStream::setTimingForTesting(NetworkStream::Timing());
        VandrelStream::setTimingForTesting(VandrelStream::Timing());
    }

    // The records of a failed test, to see what the streams did.
    static void dumpLog()
    {
        for (const CapturedRecord& r : LogCapture::instance().records()) {
            std::string line = r.message;
            for (const flog::field& f : r.fields) {
                line += " " + f.key + "=" + f.value;
            }
            std::cerr << line.substr(0, 400) << "\n";
        }
    }

    // Shuts down and waits until every monitor is done, that is until every stream is gone.
    void finish()
    {
        if (finished) {
            return;
        }
        finished = true;
        bool completed = false;
        QObject::connect(
            shutdown.get(), &ShutdownHandler::shutdownCompleted, [&completed] { completed = true; });
        shutdown->shutdown();
        EXPECT_TRUE(spinUntil([&] { return completed; })) << "a stream outlived the shutdown";
    }

    void startRelay(mediarelay::MediaRelay::Script script = nullptr)
    {
        mediarelay::RelayOptions options = relaytest::localRelayOptions();
        options.vandrelPlain = true;
        relay = std::make_unique<mediarelay::MediaRelay>(options);
        if (script) {
            relay->setScript(std::move(script));
        }
        QObject::connect(relay.get(), &mediarelay::MediaRelay::journalWritten,
            [this](const QJsonObject& entry) { journal.push_back(entry); });
        ASSERT_TRUE(relay->start()) << relay->error().toStdString();
        const QList<MediaServerInfo> servers { { QStringLiteral("127.0.0.1:%1").arg(relay->mediaPort()), 1,
            1.0 } };
        manager->serverList()->setLists(servers, servers);
        // Lists from the future never age out, however slow the machine.
        manager->serverList()->setReceiveTimeForTest(QDateTime::currentDateTimeUtc().addYears(1));
    }

    // Join token, room and subroom as the client service hands them over.
    void enterRoom(
        const QString& room = QStringLiteral("room-1"), const QString& subroom = QStringLiteral("sub-1"))
    {
        manager->setJoinToken("join-token");
        emit manager->roomIdChanged(room);
        emit manager->subroomIdChanged(subroom);
    }

    QUrl vandrelUrl(const QString& id) const
    {
        return QUrl(
            QStringLiteral("vandrel://127.0.0.1:%1/%2?usetls=false").arg(relay->vandrelPlainPort()).arg(id));
    }

    std::vector<QJsonObject> ofType(const char* type) const { return relaytest::ofType(journal, type); }

    std::unique_ptr<ShutdownHandler> shutdown;
    std::unique_ptr<StreamManager> manager;
    std::unique_ptr<mediarelay::MediaRelay> relay;
    std::vector<QJsonObject> journal;
    bool finished = false;
};
