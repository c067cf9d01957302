#pragma once

// The process-wide notifier that tells translated texts to refresh after a language change.

#include <QObject>

class QTranslator;

class TranslatorHelper : public QObject {
    Q_OBJECT

public:
    static TranslatorHelper* instance();

    // Installs `translator` into the application, then announces the change (also when the
    // installation failed, so that texts never stay on a half-switched language).
    void installTranslator(QTranslator* translator);

signals:
    void languageChanged();

private:
    TranslatorHelper() = default;
};
