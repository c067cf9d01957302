// The web listener's routes for the client's own traffic over the demo scenario: analytics events
// at /api/event (202 and a journal line with the parsed event, the User-Agent and the content
// type; 400 for anything but a JSON object) and the release notes by language, with the control's
// answers in their place.

#include <string>
#include <vector>

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "https_request.h"
#include "scenario.h"
#include "web_listener_fixture.h"

namespace {

using WebClientRoutes = testweb::WebListenerFixture;

// Sends one well-formed event and follows it into the journal, checking that the request's sender,
// type and body are all recorded on a single line.
TEST_F(WebClientRoutes, EventIsTakenAndJournaledWithItsSender)
{
    // The dots in the props names are part of the keys, not nesting; the journal has to keep them
    // as they are.
    const QByteArray event = R"({"domain": "desktop.korvanta.example", "name": "Info", "url": "/Event",
        "props": {"NetworkInformation.Reachability": "Online", "NetworkInformation.isMetered": false}})";
    // The last argument is raw header text, so it carries its own line ending. The journaled
    // userAgent below must come back without it.
    const testweb::HttpAnswer answer = testweb::request(port(), "POST", "/api/event", "application/json",
        event, "User-Agent: Korvanta/1.0 (Desktop; Linux)\r\n");
    EXPECT_EQ(answer.status, 202) << answer.head.toStdString();

    const auto lines = webJournal();
    // Fatal, because lines[0] is read next. The exact count also shows that one request leaves one
    // journal line.
    ASSERT_EQ(lines.size(), 1u);
    const QJsonObject& line = lines[0];
    EXPECT_EQ(line.value("web").toString(), "POST");
    EXPECT_EQ(line.value("path").toString(), "/api/event");
    EXPECT_EQ(line.value("status").toInt(), 202);
    EXPECT_EQ(line.value("contentType").toString(), "application/json");
    EXPECT_EQ(line.value("userAgent").toString(), "Korvanta/1.0 (Desktop; Linux)");
    // Compares parsed objects, so spacing and key order may differ between the sent body and the
    // journal, but every key, value and value type must match.
    EXPECT_EQ(line.value("event").toObject(), QJsonDocument::fromJson(event).object())
        << QJsonDocument(line).toJson().toStdString();
}

// Runs bodies and methods the event route must tell apart, then reads the journal once and matches
// it to the rows by position.
TEST_F(WebClientRoutes, EventThatIsNoJsonObjectIsRefused)
{
    // The first three rows share a JSON content type and fail on the body alone: an object cut
    // short, an empty body and an array. The last uses the wrong method and gets 405, not 400.
    const struct {
        QByteArray method;
        QByteArray contentType;
        QByteArray body;
        int status;
    } rows[] = {
        { "POST", "application/json", R"({"name": "Info")", 400 },
        { "POST", "application/json", "", 400 },
        { "POST", "application/json", R"(["Info"])", 400 },
        { "POST", "text/plain", "name=Info", 400 },
        // The type is journaled, not judged: a JSON object under another type is still an event.
        { "POST", "text/plain; charset=utf-8", R"({"name": "Info"})", 202 },
        { "GET", "", "", 405 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(
            row.method.toStdString() + " " + row.contentType.toStdString() + " " + row.body.toStdString());
        EXPECT_EQ(
            testweb::request(port(), row.method, "/api/event", row.contentType, row.body).status, row.status);
    }
    const auto lines = webJournal();
    // Refused requests are journaled too, so six rows give six lines. The loop below indexes both
    // by i and relies on equal sizes and on journal order following request order.
    ASSERT_EQ(lines.size(), std::size(rows));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lines[i].value("status").toInt(), rows[i].status);
        // A missing field also reads as an empty string here, so for the GET row this passes
        // whether contentType is absent or empty.
        EXPECT_EQ(lines[i].value("contentType").toString().toUtf8(), rows[i].contentType);
        // Only an accepted event is kept; no sender header, no userAgent field.
        EXPECT_EQ(lines[i].contains("event"), rows[i].status == 202);
        EXPECT_FALSE(lines[i].contains("userAgent"));
    }
}

// Requests valid and near-miss names, then compares the served text with the scenario's own.
TEST_F(WebClientRoutes, ReleaseNotesByLanguage)
{
    const localplatform::Scenario demo = localplatform::demoScenario();
    // The misses each change one part of a valid name: a language without notes, no language,
    // another extension, and a trailing slash. The route has to match the whole path, not a
    // prefix.
    const struct {
        QByteArray target;
        int status;
        std::string language; // the scenario text expected; empty: none
    } rows[] = {
        { "/release-notes-en.md", 200, "en" },
        { "/release-notes-de.md", 200, "de" },
        { "/release-notes-fr.md", 404, "" },
        { "/release-notes-.md", 404, "" },
        { "/release-notes-en.txt", 404, "" },
        { "/release-notes-en.md/", 404, "" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.target.toStdString());
        const testweb::HttpAnswer answer = testweb::request(port(), "GET", row.target);
        EXPECT_EQ(answer.status, row.status) << answer.head.toStdString();
        if (!row.language.empty()) {
            // Lower-cased first because header names are case-insensitive; a substring match
            // leaves room for a charset after the type.
            EXPECT_TRUE(answer.head.toLower().contains("content-type: text/markdown"))
                << answer.head.toStdString();
            EXPECT_EQ(answer.body.toStdString(), demo.releaseNotes.at(row.language));
        }
    }
    // The two texts differ and are Markdown with a heading.
    EXPECT_NE(demo.releaseNotes.at("en"), demo.releaseNotes.at("de"));
    // Searching backwards from position 0 can only match at the very start, so this means "begins
    // with a heading".
    EXPECT_EQ(demo.releaseNotes.at("de").rfind("# ", 0), 0u);
    // The path exists but the method is wrong, so the answer is 405 and not the 404 of an unknown
    // name.
    EXPECT_EQ(testweb::request(port(), "POST", "/release-notes-en.md", "text/plain", "x").status, 405);
}

// Sets three replies through the control first, then requests each path. A refused command stops
// the test, since later statuses would say nothing about the replies.
TEST_F(WebClientRoutes, ControlAnswersInPlaceOfTheRoutes)
{
    ASSERT_EQ(control(R"({"cmd":"webReply","path":"/release-notes-en.md","status":404,"times":1})")
                  .value("ok")
                  .toBool(),
        true);
    // Neither status nor times is given; the request below expects 200. The empty body must still
    // count as a reply, or the German notes would be served instead.
    ASSERT_EQ(
        control(R"({"cmd":"webReply","path":"/release-notes-de.md","contentType":"text/markdown","body":""})")
            .value("ok")
            .toBool(),
        true);
    ASSERT_EQ(
        control(R"({"cmd":"webReply","path":"/api/event","status":500,"times":1})").value("ok").toBool(),
        true);

    EXPECT_EQ(testweb::request(port(), "GET", "/release-notes-en.md").status, 404);
    // The reply was limited to one use and the request above spent it, so the same path returns to
    // its normal route. The two event posts further down show the same, 500 and then 202.
    EXPECT_EQ(testweb::request(port(), "GET", "/release-notes-en.md").status, 200);
    const testweb::HttpAnswer empty = testweb::request(port(), "GET", "/release-notes-de.md");
    EXPECT_EQ(empty.status, 200);
    EXPECT_TRUE(empty.body.isEmpty());
    EXPECT_EQ(
        testweb::request(port(), "POST", "/api/event", "application/json", R"({"name":"Info"})").status, 500);
    EXPECT_EQ(
        testweb::request(port(), "POST", "/api/event", "application/json", R"({"name":"Info"})").status, 202);
}

// Needs no listener: it checks the parser directly, with refused keys first and one accepted
// language last.
TEST(ReleaseNotesScenario, MalformedNotesAreNamed)
{
    // The refused key is appended to its parent with a dot, so "../en" under releaseNotes is
    // reported as "releaseNotes.../en", with three dots in a row.
    const struct {
        const char* json;
        const char* named;
    } cases[] = {
        { R"({"releaseNotes": ["en"]})", "releaseNotes: expected an object" },
        { R"({"releaseNotes": {"en": 1}})", "releaseNotes.en: expected a string" },
        { R"({"releaseNotes": {"../en": "x"}})", "releaseNotes.../en: expected a language" },
        { R"({"releaseNotes": {"": "x"}})", "expected a language" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        std::string error;
        EXPECT_FALSE(localplatform::parseScenario(c.json, &error));
        EXPECT_NE(error.find(c.named), std::string::npos) << error;
    }
    std::string error;
    // A language with a region and capitals is accepted. In the raw string \n is two characters
    // that JSON decoding turns into a newline, which is what the ordinary literal below compares
    // against.
    const auto parsed
        = localplatform::parseScenario(R"({"releaseNotes": {"pt-BR": "# Novidades\n"}})", &error);
    ASSERT_TRUE(parsed) << error;
    EXPECT_EQ(parsed->releaseNotes.at("pt-BR"), "# Novidades\n");
}

} // namespace
