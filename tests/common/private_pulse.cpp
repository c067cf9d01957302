/*
 * Runs a PulseAudio server as a direct child of the test process, with its script, socket, logs
 * and client configuration in one temporary folder. The constructor makes the folder, start()
 * writes the files, sets the PULSE_* variables, forks and polls with pactl until the server
 * answers, and the destructor kills the server before deleting the folder. Module calls go through
 * the static pactl(), which finds the server through the environment alone. The variables are
 * process-wide and stay set after kill().
 */
#include "private_pulse.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string runtimeBase()
{
    const char* base = std::getenv("XDG_RUNTIME_DIR");
    // A variable that is set but empty counts as unset, here and for TMPDIR.
    if (!base || !*base) {
        base = std::getenv("TMPDIR");
    }
    return base && *base ? base : "/tmp";
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to)
{
    // The search resumes behind the inserted text. shellWord() inserts text that itself contains
    // the quote searched for, so resuming at pos would never end.
    for (std::size_t pos = text.find(from); pos != std::string::npos;
         pos = text.find(from, pos + to.size())) {
        text.replace(pos, from.size(), to);
    }
    return text;
}

// One shell word: inside single quotes a single quote is closed, escaped and opened again.
std::string shellWord(const std::string& text)
{
    // For example, it's becomes 'it'\''s', which the shell reads back as the one word it's.
    return "'" + replaceAll(text, "'", "'\\''") + "'";
}

} // namespace

PrivatePulse::PrivatePulse()
{
    std::string pattern = runtimeBase() + "/korvanta-pulse-XXXXXX";
    // mkdtemp() overwrites the X's in place, so it needs a writable, null-terminated copy. If it
    // fails, _dir stays empty and start() returns false.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data())) {
        _dir = buffer.data();
    }
}

PrivatePulse::~PrivatePulse()
{
    kill();
    if (!_dir.empty()) {
        const std::string command = "rm -rf '" + _dir + "'";
        (void)std::system(command.c_str());
    }
}

std::vector<std::string> PrivatePulse::standardScript()
{
    return {
        "load-module module-null-sink sink_name=korvanta_a rate=48000 format=float32le "
        "sink_properties=device.description=Korvanta_A",
        "load-module module-null-sink sink_name=korvanta_b rate=48000 format=float32le norewinds=1 "
        "sink_properties='device.description=Korvanta_B device.form_factor=headphone'",
        "load-module module-pipe-source source_name=korvanta_pipe file=%DIR%/capture.pipe format=float32le "
        "rate=48000 channels=1 source_properties=device.description=Korvanta_Pipe",
        "set-default-sink korvanta_a",
        "set-default-source korvanta_pipe",
    };
}

bool PrivatePulse::start(const std::vector<std::string>& scriptLines)
{
    if (_dir.empty()) {
        return false;
    }
    const std::string socket = _dir + "/native";
    {
        // The inner scope closes the script, and so flushes it, before the server is launched to
        // read it.
        std::ofstream script(_dir + "/server.pa");
        script << "load-module module-native-protocol-unix socket=" << socket << " auth-anonymous=1\n";
        for (const std::string& line : scriptLines) {
            script << replaceAll(line, "%DIR%", _dir) << "\n";
        }
    }
    // Set before the fork so that the server inherits them too; later pactl() calls and
    // PulsePlugs::plug() also depend on them.
    setenv("PULSE_SERVER", ("unix:" + socket).c_str(), 1);
    setenv("PULSE_RUNTIME_PATH", _dir.c_str(), 1);
    setenv("PULSE_STATE_PATH", _dir.c_str(), 1);
    setenv("PULSE_CLIENTCONFIG", (_dir + "/client.conf").c_str(), 1);
    {
        std::ofstream client(_dir + "/client.conf");
        // Without this a client that finds no server, for instance after kill(), could start one
        // of its own.
        client << "autospawn = no\n";
    }
    const std::string scriptArg = _dir + "/server.pa";
    const std::string logArg = "--log-target=file:" + _dir + "/server.log";
    std::vector<std::string> args
        = { "pulseaudio", "-n", "--daemonize=no", "--use-pid-file=no", "--exit-idle-time=-1",
              "--disallow-exit", "--disable-shm=yes", "--system=no", "-F", scriptArg, logArg };
    // Built before the fork because allocating memory in the child is not async-signal-safe. The
    // pointers refer into args, which must stay unchanged until exec.
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    // The server must not outlive a test that crashes: it would keep the test's output pipe open
    // and the test runner would wait for it until its timeout. It dies with this process, and its
    // own output goes to a file of its folder, never to the test's pipe.
    const int output = ::open((_dir + "/server.out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int input = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (output < 0 || input < 0) {
        if (output >= 0)
            ::close(output);
        if (input >= 0)
            ::close(input);
        return false;
    }
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        // Only async-signal-safe calls until exec.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent died before prctl() took effect, no death signal would follow; the changed
        // parent id reveals that case.
        if (getppid() != parent)
            _exit(127);
        // The copies made by dup2() lack the close-on-exec flag, so they survive exec while the
        // original descriptors close.
        dup2(input, STDIN_FILENO);
        dup2(output, STDOUT_FILENO);
        dup2(output, STDERR_FILENO);
        execvp("pulseaudio", argv.data());
        // Reached only when exec fails; the parent's waitpid() below then sees the exit and
        // start() returns false.
        _exit(127);
    }
    ::close(output);
    ::close(input);
    if (pid < 0) {
        return false;
    }
    _pid = pid;
    // Ready once pactl gets an answer; a server that exits early fails the start.
    for (;;) {
        int status = 0;
        // With WNOHANG the result is 0 while the server runs. A match means it has been reaped, so
        // _pid is cleared before the system can reuse the number.
        if (waitpid(_pid, &status, WNOHANG) == _pid) {
            _pid = -1;
            return false;
        }
        bool ok = false;
        pactl({ "info" }, &ok);
        if (ok) {
            return true;
        }
        usleep(20 * 1000);
    }
}

void PrivatePulse::kill()
{
    // The guard matters: ::kill() with -1 would signal every process this one is permitted to
    // signal.
    if (_pid > 0) {
        ::kill(_pid, SIGCONT);
        ::kill(_pid, SIGKILL);
        int status = 0;
        // Waits for the end, so no zombie is left and the folder can be removed afterwards.
        waitpid(_pid, &status, 0);
        _pid = -1;
    }
}

void PrivatePulse::stopProcess()
{
    if (_pid > 0) {
        ::kill(_pid, SIGSTOP);
    }
}

void PrivatePulse::continueProcess()
{
    if (_pid > 0) {
        ::kill(_pid, SIGCONT);
    }
}

std::string PrivatePulse::pactl(const std::vector<std::string>& args, bool* ok)
{
    std::string command = "pactl";
    for (const std::string& a : args) {
        // Quoting each argument keeps its spaces and quotes intact through the shell that popen()
        // starts.
        command += " " + shellWord(a);
    }
    command += " 2>/dev/null";
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        if (ok) {
            *ok = false;
        }
        return output;
    }
    std::array<char, 512> buffer {};
    // fgets() returns at most 511 characters at a time; appending the pieces rebuilds longer
    // lines.
    while (fgets(buffer.data(), static_cast<int>(buffer.size()), pipe)) {
        output += buffer.data();
    }
    const int status = pclose(pipe);
    if (ok) {
        *ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    return output;
}

std::string PrivatePulse::loadModule(const std::string& name, const std::string& arguments) const
{
    std::vector<std::string> args = { "load-module", name };
    std::istringstream in(arguments);
    std::string word;
    // Splits at whitespace and gives quotes no meaning: "sink_name=a rate=48000" becomes two
    // arguments. A value containing spaces has to go to pactl() directly, as PulsePlugs::plug()
    // does.
    while (in >> word) {
        args.push_back(word);
    }
    std::string index = pactl(args);
    // pactl ends the index with a newline, which must go before the index is passed to
    // unloadModule(). A failed load typically leaves it empty.
    while (!index.empty() && (index.back() == '\n' || index.back() == ' ')) {
        index.pop_back();
    }
    return index;
}

bool PrivatePulse::unloadModule(const std::string& index) const
{
    bool ok = false;
    pactl({ "unload-module", index }, &ok);
    return ok;
}

bool hasPulseaudioChild()
{
    const pid_t self = getpid();
    DIR* proc = opendir("/proc");
    if (!proc) {
        return false;
    }
    bool found = false;
    while (dirent* entry = readdir(proc)) {
        const std::string name = entry->d_name;
        // Only the all-digit entries of /proc are processes.
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        std::ifstream stat("/proc/" + name + "/stat");
        std::string line;
        std::getline(stat, line);
        // The name may itself hold spaces and parentheses, hence the first '(' and the last ')'.
        // From "42 (a) b) S 7" come the name "a) b", state S and parent 7. A process that has gone
        // yields an empty line and is skipped.
        const std::size_t open = line.find('(');
        const std::size_t close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos) {
            continue;
        }
        const std::string comm = line.substr(open + 1, close - open - 1);
        std::istringstream rest(line.substr(close + 2));
        std::string state;
        long ppid = 0;
        rest >> state >> ppid;
        // A running PrivatePulse server is such a child as well, so it counts.
        if (ppid == self && comm == "pulseaudio") {
            found = true;
        }
    }
    closedir(proc);
    return found;
}
