#include "appcore/launch_url_handler.h"

#include <QRegularExpression>

#include "appcore/command_line_options.h"
#include "core/flog.h"
#include "core/utils.h"

LaunchUrlHandler::LaunchUrlHandler(const CommandLineOptions& options, QObject* parent)
    : QObject(parent)
{
    const QString& text = options.url;
    if (text.isEmpty())
        return;

    const QUrl url(text, QUrl::TolerantMode);
    if (!url.isValid()) {
        FLOG_WARNING << "invalid url given on command line" << flog::objField(this)
                     << flog::field("urlString", maskQueryValues(text, utils::secretQueryKeys()));
        return;
    }

    _url = url;
    // A password in the link's user info is as secret as one in its query.
    FLOG_INFO << "got url string from command line" << flog::objField(this)
              << flog::field("url",
                     utils::anonymizeUrl(_url, utils::secretQueryKeys()).toString(QUrl::RemovePassword));
}

QString LaunchUrlHandler::maskQueryValues(const QString& text, const QStringList& keys)
{
    if (keys.isEmpty())
        return text;
    QStringList names;
    for (const QString& key : keys)
        names << QRegularExpression::escape(key);
    // Any "name=" counts, wherever it stands in the text: a text that does not parse may hide an
    // item behind anything, and masking too much leaks nothing.
    static const QString pattern = QStringLiteral("(%1)=[^&]*");
    const QRegularExpression items(
        pattern.arg(names.join(QLatin1Char('|'))), QRegularExpression::CaseInsensitiveOption);
    QString masked = text;
    masked.replace(items, QStringLiteral("\\1=..."));
    return masked;
}
