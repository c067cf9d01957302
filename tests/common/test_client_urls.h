#pragma once

// The client harness's stand-in for the desktop's URL opener (test_client.h): QDesktopServices
// hands it every URL of the schemes it is installed for, by the slot's name, and it keeps them.

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include "core/flog.h"

namespace testclient {

class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
    static QStringList schemes()
    {
        return { QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto"),
            QStringLiteral("file"), QStringLiteral("tel"), QStringLiteral("ftp"),
            QStringLiteral("korvanta") };
    }

public slots:
    void open(const QUrl& url)
    {
        FLOG_INFO << "test client: url opened" << flog::field("url", url.toString());
        urls.append(url);
    }
};

} // namespace testclient
