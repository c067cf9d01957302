/*
 * Reduces a URL to its decoded path, dropping one leading slash only: "//a" becomes "/a".
 */
#include "settings/url_helpers.h"

QString urlPathWithoutLeadingSlash(const QUrl& url)
{
    if (!url.isValid() || url.host(QUrl::FullyDecoded).isEmpty())
        return QString();
    QString path = url.path(QUrl::FullyDecoded);
    if (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    return path;
}
