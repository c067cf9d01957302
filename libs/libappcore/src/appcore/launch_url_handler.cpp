/*
 * Parses the url text of the option record once, during construction, and keeps it only if Qt
 * accepts it. An empty text is not logged and leaves the stored URL empty.
 */
#include "appcore/launch_url_handler.h"

#include "appcore/command_line_options.h"
#include "core/flog.h"
#include "core/utils.h"

LaunchUrlHandler::LaunchUrlHandler(const CommandLineOptions& options, QObject* parent)
    : QObject(parent)
{
    const QString& text = options.url;
    if (text.isEmpty())
        return;

    // Tolerant mode lets Qt correct small mistakes, such as a literal space, instead of rejecting
    // the link.
    const QUrl url(text, QUrl::TolerantMode);
    if (!url.isValid()) {
        FLOG_WARNING << "invalid url given on command line" << flog::objField(this)
                     << flog::field("urlString", utils::anonymizeLink(text, utils::secretQueryKeys()));
        return;
    }

    _url = url;
    // A password in the link's user info is as secret as one in its query.
    FLOG_INFO << "got url string from command line" << flog::objField(this)
              << flog::field("url", utils::anonymizeUrl(_url, utils::secretQueryKeys()).toString());
}

QString LaunchUrlHandler::maskQueryValues(const QString& text, const QStringList& keys)
{
    return utils::maskQueryValues(text, keys);
}
