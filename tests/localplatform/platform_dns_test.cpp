/*
 * Checks the parser of DNS queries and the responder that answers them. The parser test needs no
 * network: it feeds hand-built packets, one good and the others each broken in one way. The
 * fixture tests start a responder on two loopback addresses and question it through QDnsLookup, so
 * whole replies are checked as a resolver sees them. Faults and records are changed through JSON
 * requests between lookups, and the changes stay until another request replaces or clears them, so
 * the order of steps within a test matters.
 */
#include "dns_responder.h"
#include "local_platform.h"
#include "platform_dns.h"
#include "scenario.h"

#include <QDnsLookup>
#include <QJsonDocument>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <unistd.h>

#include "spin_until.h"

using localplatform::parseDnsQuery;
using localplatform::PlatformDns;

namespace {

// Builds a query by hand: a 12-byte header of six fields, the name as length-prefixed labels, then
// type and class. "a.test" takes 8 bytes (1, 'a', 4, "test", 0), so its packet is 12 + 8 + 4 = 24
// bytes. Nothing is checked here, which lets the cases below ask for labels and counts that DNS
// forbids.
QByteArray queryBytes(const QByteArray& name, quint16 type, quint16 flags = 0x0100, quint16 questions = 1)
{
    QByteArray out;
    // DNS numbers go high byte first, so type 33 becomes 0x00 0x21.
    auto put16 = [&out](quint16 v) {
        out.append(char(v >> 8));
        out.append(char(v & 0xff));
    };
    put16(0x1234);
    put16(flags);
    put16(questions);
    put16(0);
    put16(0);
    put16(0);
    for (const QByteArray& label : name.split('.')) {
        out.append(char(label.size()));
        out.append(label);
    }
    // The empty root label ends the name; without it the type's bytes would be read as another
    // label.
    out.append('\0');
    put16(type);
    put16(1);
    return out;
}

TEST(DnsQueryParser, AcceptsOneQuestionAndRefusesTheRest)
{
    // The name goes in with capitals and is expected back in lower case, so later name matching
    // need not care about case.
    const auto query = parseDnsQuery(queryBytes("_vexocheck-ssl._tcp.Local.Test", 33), nullptr);
    ASSERT_TRUE(query);
    EXPECT_EQ(query->id, 0x1234);
    EXPECT_EQ(query->name, "_vexocheck-ssl._tcp.local.test");
    EXPECT_EQ(query->type, 33);

    QByteArray compressed = queryBytes("a.test", 1);
    // Byte 12 is the first after the header, the length of the label "a". With its two top bits
    // set it reads as a compression pointer.
    compressed[12] = char(0xc0);
    QByteArray longLabel = queryBytes(QByteArray(64, 'x'), 1);
    QByteArray longName;
    // Each label stays under 63 bytes, so only the total can be refused: 5 x 61 = 305 characters,
    // 304 once the last dot is chopped.
    for (int i = 0; i < 5; ++i) {
        longName += QByteArray(60, 'y') + '.';
    }
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* error;
    };
    // The cut packets are cut at exact places. left(14) keeps the header, the length 3 and one
    // letter of "abc"; chopped(3) leaves one of the four bytes of type and class. Flags 0x8100 set
    // the response bit, and 0x2800 leaves it clear but carries a nonzero opcode.
    const std::vector<Case> cases {
        { "empty", QByteArray(), "shorter than a header" },
        { "an answer", queryBytes("a.test", 1, 0x8100), "not a query" },
        { "not a standard query", queryBytes("a.test", 1, 0x2800), "not a standard query" },
        { "two questions", queryBytes("a.test", 1, 0x0100, 2), "not exactly one question" },
        { "compressed name", compressed, "compressed or over-long label" },
        { "label over 63", longLabel, "compressed or over-long label" },
        { "name over 255", queryBytes(longName.chopped(1), 1), "name too long" },
        { "cut in the name", queryBytes("abc.test", 1).left(14), "label runs past the end" },
        { "cut before the type", queryBytes("a.test", 1).chopped(3), "question without type and class" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(parseDnsQuery(c.bytes, &error));
        EXPECT_EQ(error, c.error);
    }
}

// The platform's responder on the test's own name servers: the check's records, faults per name,
// type and server, and each question in the journal.
class PlatformDnsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0) {
            GTEST_SKIP() << "the DNS responder needs port 53 on loopback, which only root may bind";
        }
        std::string error;
        ASSERT_TRUE(dns.start("127.0.53.41,127.0.53.42", &error)) << error;
    }

    // Runs one lookup to its end and returns it whether it found records or failed, so callers
    // read error() themselves. The spy is attached before the lookup starts, so the finished
    // signal can't be missed.
    static std::unique_ptr<QDnsLookup> lookup(QDnsLookup::Type type, const QString& name, const char* server)
    {
        auto found = std::make_unique<QDnsLookup>(type, name, QHostAddress(QString::fromLatin1(server)));
        QSignalSpy finished(found.get(), &QDnsLookup::finished);
        found->lookup();
        EXPECT_TRUE(spinUntil([&] { return finished.size() == 1; }));
        return found;
    }

    QJsonObject control(const char* json, std::string* error)
    {
        return dns.handle(QJsonDocument::fromJson(json).object(), error);
    }

    localplatform::LocalPlatform platform { localplatform::demoScenario() };
    // Declared after the platform it refers to, so it is destroyed first. The two ports come back
    // in the SRV records: 1111 under the realtime name, 2222 under the video name.
    PlatformDns dns { platform, { QStringLiteral("local.test") }, 1111, 2222 };
    const QString realtime = PlatformDns::realtimeName(QStringLiteral("local.test"));
};

TEST_F(PlatformDnsTest, AnswersTheCheckAndItsFaults)
{
    auto srv = lookup(QDnsLookup::SRV, realtime, "127.0.53.41");
    ASSERT_EQ(srv->error(), QDnsLookup::NoError);
    ASSERT_EQ(srv->serviceRecords().size(), 1);
    EXPECT_EQ(srv->serviceRecords()[0].target(), "localhost");
    EXPECT_EQ(srv->serviceRecords()[0].port(), 1111);
    auto video = lookup(QDnsLookup::SRV, PlatformDns::videoName(QStringLiteral("local.test")), "127.0.53.42");
    ASSERT_EQ(video->serviceRecords().size(), 1);
    EXPECT_EQ(video->serviceRecords()[0].port(), 2222);
    auto a = lookup(QDnsLookup::A, QStringLiteral("localhost"), "127.0.53.41");
    ASSERT_EQ(a->hostAddressRecords().size(), 1);
    EXPECT_EQ(a->hostAddressRecords()[0].value(), QHostAddress::LocalHost);
    EXPECT_EQ(lookup(QDnsLookup::A, QStringLiteral("unknown.test"), "127.0.53.41")->error(),
        QDnsLookup::NotFoundError);

    // A fault on the first server only.
    std::string error;
    control(
        R"({"cmd":"dns","name":"_vexocheck-ssl._tcp.local.test","type":"SRV","server":0,"fault":"nxdomain"})",
        &error);
    ASSERT_EQ(error, "");
    EXPECT_EQ(lookup(QDnsLookup::SRV, realtime, "127.0.53.41")->error(), QDnsLookup::NotFoundError);
    EXPECT_EQ(lookup(QDnsLookup::SRV, realtime, "127.0.53.42")->error(), QDnsLookup::NoError);
    // With no 'server' key the fault is not tied to the first server, so the second one is asked
    // here.
    control(R"({"cmd":"dns","name":"localhost","type":"A","fault":"invalid"})", &error);
    EXPECT_EQ(lookup(QDnsLookup::A, QStringLiteral("localhost"), "127.0.53.42")->error(),
        QDnsLookup::InvalidReplyError);
    control(R"({"cmd":"dns","clearFaults":true})", &error);
    EXPECT_EQ(lookup(QDnsLookup::SRV, realtime, "127.0.53.41")->error(), QDnsLookup::NoError);

    // New records.
    control(
        R"({"cmd":"dns","name":"_vexocheck-ssl._tcp.local.test","type":"SRV","records":[{"target":"h.test","port":7}]})",
        &error);
    control(R"({"cmd":"dns","name":"h.test","type":"AAAA","addresses":["::1"]})", &error);
    ASSERT_EQ(error, "");
    EXPECT_EQ(lookup(QDnsLookup::SRV, realtime, "127.0.53.41")->serviceRecords()[0].target(), "h.test");
    auto aaaa = lookup(QDnsLookup::AAAA, QStringLiteral("h.test"), "127.0.53.41");
    ASSERT_EQ(aaaa->hostAddressRecords().size(), 1);
    EXPECT_EQ(aaaa->hostAddressRecords()[0].value(), QHostAddress::LocalHostIPv6);

    // Every question is in the journal, with its server and outcome.
    int nxdomain = 0;
    for (const std::string& line : platform.journal()) {
        const QJsonObject entry = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
        // The name filter leaves out the lookup of unknown.test, which also ended as not found.
        if (entry.value(QStringLiteral("dns")).toString() == realtime
            && entry.value(QStringLiteral("outcome")).toString() == QLatin1String("nxdomain")) {
            EXPECT_EQ(entry.value(QStringLiteral("server")).toInt(), 0);
            ++nxdomain;
        }
    }
    // A lower bound, since a resolver may send the same question more than once.
    EXPECT_GE(nxdomain, 1);
}

TEST_F(PlatformDnsTest, RefusesBadRequests)
{
    // The texts are compared whole, so rewording a message in the responder breaks this table.
    const std::vector<std::pair<const char*, const char*>> cases {
        { R"({"cmd":"dns"})", "dns needs 'name'" },
        { R"({"cmd":"dns","name":"n","type":"MX","fault":"nxdomain"})", "'type' needs SRV, A, AAAA or any" },
        { R"({"cmd":"dns","name":"n","fault":"explode"})",
            "'fault' needs nxdomain, servfail, silence, invalid or none" },
        { R"({"cmd":"dns","name":"n","fault":"nxdomain","server":2})", "'server' needs 0 or 1" },
        { R"({"cmd":"dns","name":"n","type":"SRV","records":[{"port":1}]})",
            "an SRV record needs 'target' and a 'port' 0 to 65535" },
        { R"({"cmd":"dns","name":"n","type":"A","addresses":["::1"]})",
            "'addresses' holds no address of the type" },
        { R"({"cmd":"dns","name":"n","type":"A"})",
            "dns needs 'fault', SRV 'records' or A/AAAA 'addresses'" },
    };
    for (const auto& [request, expected] : cases) {
        SCOPED_TRACE(request);
        std::string error;
        control(request, &error);
        EXPECT_EQ(error, expected);
    }
    localplatform::LocalPlatform other { localplatform::demoScenario() };
    // A separate responder, so that the refused start doesn't disturb the fixture's running one.
    PlatformDns unstarted { other, {}, 1, 2 };
    std::string error;
    EXPECT_FALSE(unstarted.start("127.0.53.43,127.0.53.44,127.0.53.45", &error));
    EXPECT_NE(error.find("one or two IPv4 addresses"), std::string::npos);
}

// A stopped responder has let go of its name servers: another one takes them at once, as a
// platform restarted in the same process does.
TEST_F(PlatformDnsTest, StoppingFreesTheNameServersAtOnce)
{
    // The first stop ends the start made in SetUp. Many rounds on the same two addresses catch a
    // socket that is released late only now and then.
    for (int round = 0; round < 20; ++round) {
        dns.stop();
        std::string error;
        ASSERT_TRUE(dns.start("127.0.53.41,127.0.53.42", &error)) << "round " << round << ": " << error;
    }
    EXPECT_EQ(
        lookup(QDnsLookup::A, QStringLiteral("localhost"), "127.0.53.41")->error(), QDnsLookup::NoError);
}

} // namespace
