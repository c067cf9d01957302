#pragma once

// The launch link: the URL given on the command line, read once at start and logged without its
// secrets. What the link means is decided by the service connection.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

class CommandLineOptions;

class LaunchUrlHandler : public QObject {
    Q_OBJECT

public:
    LaunchUrlHandler(const CommandLineOptions& options, QObject* parent);

    // Empty when no valid link was given.
    QUrl url() const { return _url; }

    // A link text with the value of every query item named in `keys` replaced by "...": the
    // text between the item's "name=" and the next "&" or the end. Used for texts that do not
    // parse as a URL, so it works on the raw text.
    static QString maskQueryValues(const QString& text, const QStringList& keys);

signals:
    void urlChanged(QUrl url);

private:
    QUrl _url;
};
