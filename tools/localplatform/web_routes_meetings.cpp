// The meeting pages on the web listener: the create page, and the edit page of a meeting named
// by its "id" query item.

#include <QUrlQuery>

#include "platform_directory.h"

namespace localplatform {

namespace {

// The title fills both the title element and the heading. Both arguments go in with one
// two-argument arg() call, so a "%2" inside a title stays as text and is not replaced by the body.
WebReply page(int status, const QString& title, const QString& body)
{
    WebReply reply;
    reply.status = status;
    reply.contentType = "text/html; charset=utf-8";
    reply.body = QStringLiteral(
        "<!DOCTYPE html>\n<html><head><title>%1</title></head><body><h1>%1</h1><p>%2</p></body></html>\n")
                     .arg(title.toHtmlEscaped(), body.toHtmlEscaped())
                     .toUtf8();
    return reply;
}

} // namespace

void DirectoryServices::addMeetingRoutes()
{
    WebRoute create;
    create.handler = [](const WebRequest&) {
        return page(200, QStringLiteral("New meeting"), QStringLiteral("Plan a meeting of your company."));
    };
    _host.addWebRoute("/meetings/create", create);

    WebRoute edit;
    edit.handler = [this](const WebRequest& request) {
        // FullyDecoded turns escapes such as "%20" back into the characters the scenario uses. A
        // query without "id" gives an empty string.
        const std::string id = QUrlQuery(QString::fromStdString(request.query))
                                   .queryItemValue(QStringLiteral("id"), QUrl::FullyDecoded)
                                   .toStdString();
        for (const CompanyEntry& company : _platform.state().scenario().companies) {
            for (const MeetingEntry& meeting : company.meetings) {
                // Without the check for an empty id, a request lacking "id" would match a meeting
                // whose id is empty. The first match in scenario order wins, and an unmatched id
                // reaches the 404 page below.
                if (!id.empty() && meeting.id == id) {
                    return page(200, QStringLiteral("Edit meeting"), QString::fromStdString(meeting.title));
                }
            }
        }
        return page(404, QStringLiteral("No such meeting"), QString::fromStdString(id));
    };
    _host.addWebRoute("/meetings/edit", edit);
}

} // namespace localplatform
