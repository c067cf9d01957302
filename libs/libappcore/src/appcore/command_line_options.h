#pragma once

// The client's start-up options: the record built once from the command line (and the verbose
// environment switch), and the early checks that shape logging before the Qt application exists.

#include <QString>
#include <QStringList>

class CommandLineOptions {
public:
    // Builds the record from the full argument list (element 0 is the program). Unknown options
    // are reported through Qt's message system and ignored. --help, --help-all and --version
    // print their text and end the process with exit code 0.
    explicit CommandLineOptions(const QStringList& arguments);

    // Early checks: whole, case-sensitive elements anywhere in the list, or the environment
    // switch. They keep no state and work before the Qt application object exists.
    static bool isConsole(const QStringList& arguments);
    static bool isVerbose(const QStringList& arguments);
    static bool isNoStdout(const QStringList& arguments);
    static bool isNoColor(const QStringList& arguments);

    // The form in which a restart passes the option on.
    static const QString forceLoginCredentialsSavedArgument;

    bool devMode = false;
    bool noUpdate = false;
    bool verbose = false;
    bool autoAcceptWelcome = false;
    bool skipQuickSetup = false;
    bool skipPortCheck = false;
    bool disableProxySettings = false;
    bool disableLeaveRoom = false;
    bool forceLoginCredentialsSaved = false;
    bool bypassSettings = false;
    bool allowMultiple = false;
    qint32 uiFuzzerActionCount = 0;
    QString screenshareQuality;
    QString bandwidthProfile;
    QString url;
    QString username;
    QString password;
    QString platformApi;
    QString logLevel;
    QString credentialsPersistor;
};
