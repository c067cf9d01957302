/*
 * Installs a translator and then emits languageChanged, through one object created on first use
 * and never deleted.
 */
#include "qmltypes/translator_helper.h"

#include <QCoreApplication>

TranslatorHelper* TranslatorHelper::instance()
{
    static TranslatorHelper* helper = new TranslatorHelper;
    return helper;
}

void TranslatorHelper::installTranslator(QTranslator* translator)
{
    QCoreApplication::installTranslator(translator);
    emit languageChanged();
}
