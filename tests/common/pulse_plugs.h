#pragma once

#include <string>
#include <vector>

// Devices plugged into the sound server that PULSE_SERVER names (a started PrivatePulse's), one
// module each, loaded with pactl: a null sink for an output, a pipe source for an input (a null
// source takes no properties) fed through "<name>.pipe" in PULSE_RUNTIME_PATH. A device that
// cannot be plugged or unplugged fails the running test. Whatever is still plugged is unplugged
// at the latest on destruction.
class PulsePlugs {
public:
    enum Kind { Output, Input };

    PulsePlugs() = default;
    ~PulsePlugs();
    PulsePlugs(const PulsePlugs&) = delete;
    PulsePlugs& operator=(const PulsePlugs&) = delete;

    // Plugs the device `name` with that description (any text) and, when given, form factor
    // ("headset", "headphone", ...). Returns its module's index, empty when it did not load.
    std::string plug(Kind kind, const std::string& name, const std::string& description,
        const std::string& formFactor = {});
    // Unplugs a device that plug() returned the module of.
    bool unplug(const std::string& module);
    // Unplugs every device still plugged, quietly: the server may already be gone.
    void unplugAll();

private:
    std::vector<std::string> _modules;
};
