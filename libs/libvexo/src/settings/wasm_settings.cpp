#include "settings/wasm_settings.h"

#include <QCoreApplication>
#include <QPointer>

WasmSettings* WasmSettings::instance()
{
    // Guarded: the instance goes with the application object, and a later call makes a new one.
    static QPointer<WasmSettings> settings;
    if (!settings)
        settings = new WasmSettings(QCoreApplication::instance());
    return settings;
}

WasmSettings::WasmSettings(QObject* parent)
    : QObject(parent)
{
}
