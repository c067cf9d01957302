/*
 * Declares a QML type that keeps one composed text in step with its parts. Each setter for a part
 * of the text triggers a rebuild, and readers get the cached result. Analytics creates an
 * instance, sets name and version, and reads the text for every request it builds while the
 * enabled flag is on.
 */
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Composes the User-Agent text of the analytics requests from sanitised parts.
class UserAgent : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(QString appName READ appName WRITE setAppName NOTIFY appNameChanged)
    Q_PROPERTY(QString version READ version WRITE setVersion NOTIFY versionChanged)
    Q_PROPERTY(QString platform READ platform WRITE setPlatform NOTIFY platformChanged)
    Q_PROPERTY(QString customOs READ customOs WRITE setCustomOs NOTIFY customOsChanged)
    Q_PROPERTY(
        QString customLanguage READ customLanguage WRITE setCustomLanguage NOTIFY customLanguageChanged)
    Q_PROPERTY(QString customString READ customString WRITE setCustomString NOTIFY customStringChanged)
    Q_PROPERTY(bool includeInstanceHash READ includeInstanceHash WRITE setIncludeInstanceHash NOTIFY
            includeInstanceHashChanged)
    Q_PROPERTY(QString userAgentString READ userAgentString NOTIFY userAgentStringChanged)
    Q_PROPERTY(QString userAgentOverride READ userAgentOverride WRITE setUserAgentOverride NOTIFY
            userAgentOverrideChanged)

public:
    explicit UserAgent(QObject* parent = nullptr);

    // Only a hint for the reader: the text is kept up to date even when this is false.
    bool enabled() const { return _enabled; }
    void setEnabled(bool value);
    QString appName() const { return _appName; }
    void setAppName(const QString& value);
    QString version() const { return _version; }
    void setVersion(const QString& value);
    QString platform() const { return _platform; }
    void setPlatform(const QString& value);
    QString customOs() const { return _customOs; }
    void setCustomOs(const QString& value);
    QString customLanguage() const { return _customLanguage; }
    void setCustomLanguage(const QString& value);
    QString customString() const { return _customString; }
    void setCustomString(const QString& value);
    bool includeInstanceHash() const { return _includeInstanceHash; }
    void setIncludeInstanceHash(bool value);
    QString userAgentString() const { return _userAgentString; }
    QString userAgentOverride() const { return _userAgentOverride; }
    void setUserAgentOverride(const QString& value);

    // Fixed for the life of the object and readable even when it is not included in the text.
    QString instanceHash() const { return _instanceHash; }

    // Every character other than ASCII letters, digits, "_", "." and "-" becomes "-".
    static QString sanitizeUserAgentPart(const QString& part);

signals:
    // These signals carry no value, so a handler calls the getter for the new state.
    void enabledChanged();
    void appNameChanged();
    void versionChanged();
    void platformChanged();
    void customOsChanged();
    void customLanguageChanged();
    void customStringChanged();
    void includeInstanceHashChanged();
    // Emitted after the signal of the part that caused it, so a handler of appNameChanged still
    // reads the old text.
    void userAgentStringChanged();
    void userAgentOverrideChanged();

private:
    // Stores the sanitised value and returns whether the member changed. It neither signals nor
    // rebuilds; on true the caller must do both.
    bool setPart(QString& member, const QString& value);
    // Must run after every change to a member that the text is built from, or readers keep getting
    // the old text.
    void updateUserAgentString();
    static QString makeInstanceHash();

    bool _enabled = true;
    // The constructor gives this and the next four members their starting values.
    QString _appName;
    QString _version;
    QString _platform;
    QString _customOs;
    QString _customLanguage;
    // Adds a bracketed suffix to the text when not empty.
    QString _customString;
    bool _includeInstanceHash = false;
    QString _userAgentString;
    // When not empty, it stands in for the part composed from name, version, platform, system and
    // language.
    QString _userAgentOverride;
    QString _instanceHash;
};
