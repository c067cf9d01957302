#pragma once

#include <QString>
#include <QUrl>

// The name of a media stream on its server: the URL's decoded path without its leading slash; a
// null string for an invalid URL or one without a host.
QString urlPathWithoutLeadingSlash(const QUrl& url);
