/*
 * Simulates plugging in audio devices by loading null-sink and pipe-source modules through
 * PrivatePulse::pactl(). plug() records the index of each module it loads, unplug() drops it
 * again, and unplugAll(), also run by the destructor, unloads what remains. A server must already
 * be reachable through the PULSE_* variables, so it has to outlive this object for the cleanup to
 * reach it.
 */
#include "pulse_plugs.h"

#include <algorithm>
#include <cstdlib>

#include <gtest/gtest.h>

#include "private_pulse.h"

namespace {

std::string trimmed(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

// The description goes in single quotes inside the module's double-quoted properties, where its
// own quotes and backslashes are escaped.
std::string quoteEscaped(const std::string& text)
{
    // For example, Bob's becomes Bob\'s.
    std::string escaped;
    for (const char c : text) {
        if (c == '\'' || c == '"' || c == '\\') {
            escaped += '\\';
        }
        escaped += c;
    }
    return escaped;
}

} // namespace

PulsePlugs::~PulsePlugs()
{
    unplugAll();
}

std::string PulsePlugs::plug(
    Kind kind, const std::string& name, const std::string& description, const std::string& formFactor)
{
    const bool output = kind == Output;
    const std::string what = std::string(output ? "sink " : "source ") + name;
    // Name Desk with form factor headphone gives "device.description='Desk'
    // device.form_factor=headphone", outer double quotes included, so the module reads it all as
    // one value.
    std::string properties = "\"device.description='" + quoteEscaped(description) + "'";
    if (!formFactor.empty()) {
        properties += " device.form_factor=" + formFactor;
    }
    properties += "\"";
    std::vector<std::string> args = { "load-module", output ? "module-null-sink" : "module-pipe-source",
        (output ? "sink_name=" : "source_name=") + name,
        (output ? "sink_properties=" : "source_properties=") + properties };
    if (!output) {
        // PrivatePulse::start() sets this to the server's folder, where each source gets a pipe
        // named after it.
        const char* folder = std::getenv("PULSE_RUNTIME_PATH");
        if (!folder || !*folder) {
            ADD_FAILURE() << "cannot plug the " << what
                          << ": PULSE_RUNTIME_PATH names no folder for its pipe";
            return {};
        }
        args.insert(args.end(),
            { "file=" + std::string(folder) + "/" + name + ".pipe", "format=float32le", "rate=48000",
                "channels=1" });
    }
    bool ok = false;
    const std::string module = trimmed(PrivatePulse::pactl(args, &ok));
    if (!ok || module.empty()) {
        ADD_FAILURE() << "cannot plug the " << what << " (\"" << description << "\")";
        return {};
    }
    _modules.push_back(module);
    return module;
}

bool PulsePlugs::unplug(const std::string& module)
{
    bool ok = false;
    PrivatePulse::pactl({ "unload-module", module }, &ok);
    if (!ok) {
        ADD_FAILURE() << "cannot unplug module " << module;
    }
    // Forgotten even when unloading failed, so unplugAll() does not try it again.
    _modules.erase(std::remove(_modules.begin(), _modules.end(), module), _modules.end());
    return ok;
}

void PulsePlugs::unplugAll()
{
    for (const std::string& module : _modules) {
        // The result is ignored, so a server that is already gone causes no test failure here.
        PrivatePulse::pactl({ "unload-module", module }, nullptr);
    }
    _modules.clear();
}
