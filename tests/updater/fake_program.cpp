// Stand-in for the setup program and for the client in the updater's process tests. It records
// what it was given into <KORVANTA_UPDATER_RECORD_DIR>/<role>.args (one argument per line) and
// <role>.cwd, then exits at once. As the setup it also writes the file named by "/LOG=" and exits
// with the code in KORVANTA_FAKE_SETUP_EXIT ("kill" makes it die of SIGKILL instead).

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#ifndef FAKE_ROLE
#error "FAKE_ROLE must name the role: setup or client"
#endif

namespace {

// Written under a temporary name and renamed, so a poller never sees half a file.
void writeFile(const std::filesystem::path& path, const std::string& text)
{
    const std::filesystem::path partial = path.string() + ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << text;
    }
    std::filesystem::rename(partial, path);
}

} // namespace

int main(int argc, char** argv)
{
    const std::string role = FAKE_ROLE;
    const char* recordDir = std::getenv("KORVANTA_UPDATER_RECORD_DIR");
    if (!recordDir || !*recordDir)
        return 97;

    std::string args;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        args += arg + "\n";
        if (role == "setup" && arg.rfind("/LOG=", 0) == 0)
            writeFile(arg.substr(5), "setup log\n");
    }
    writeFile(std::filesystem::path(recordDir) / (role + ".cwd"), std::filesystem::current_path().string());
    writeFile(std::filesystem::path(recordDir) / (role + ".args"), args);

    if (role != "setup")
        return 0;
    const char* exitSpec = std::getenv("KORVANTA_FAKE_SETUP_EXIT");
    if (exitSpec && std::string(exitSpec) == "kill")
        ::kill(::getpid(), SIGKILL);
    return exitSpec ? std::atoi(exitSpec) : 0;
}
