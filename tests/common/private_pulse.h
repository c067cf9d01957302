#pragma once

// A private PulseAudio server for one test: started in a folder of its own (no daemon, no
// autospawn, no pid file, anonymous socket), with null sinks and a pipe source; modules are
// loaded and unloaded with pactl for hot-plug and loss. The server is always stopped.

#include <string>
#include <vector>

class PrivatePulse {
public:
    PrivatePulse();
    ~PrivatePulse();
    PrivatePulse(const PrivatePulse&) = delete;
    PrivatePulse& operator=(const PrivatePulse&) = delete;

    // Starts the server and points this process's clients at it (PULSE_SERVER). The script lines
    // run after the protocol module; "%DIR%" stands for the server's folder.
    bool start(const std::vector<std::string>& scriptLines);
    // Sends SIGKILL and reaps the server.
    void kill();
    void stopProcess(); // SIGSTOP
    void continueProcess(); // SIGCONT
    // Runs pactl against the server that PULSE_SERVER names (this one's once started); returns
    // its output, ok = exit status 0.
    static std::string pactl(const std::vector<std::string>& args, bool* ok = nullptr);
    // Index of the module that `pactl load-module` printed.
    std::string loadModule(const std::string& name, const std::string& arguments) const;
    bool unloadModule(const std::string& index) const;
    const std::string& dir() const { return _dir; }
    std::string pipePath() const { return _dir + "/capture.pipe"; }
    int pid() const { return _pid; }

    // The standard set: null sinks "korvanta_a" (default) and "korvanta_b" (headphones), and the
    // pipe source "korvanta_pipe" (mono float at 48000, fed through pipePath()). "korvanta_b"
    // never rewinds, so its monitor hears exactly what the server played: at the end of an
    // underrun a sink rewinds to play the late data sooner, and a monitor, which has already
    // passed on part of what is rewound, loses that part of the replayed data.
    static std::vector<std::string> standardScript();

private:
    std::string _dir;
    int _pid = -1;
};

// Whether this process has a child called pulseaudio (autospawn would start one).
bool hasPulseaudioChild();
