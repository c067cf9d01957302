#pragma once

// The running-instance mark: the first client holds it for its whole life, so a second client of
// the same user learns that one runs already. On Linux it is an exclusive flock() on a file in the
// user's runtime folder; the kernel drops it when the holder ends, also when it is killed.

#include <QString>

class IAppRunningMutex {
public:
    virtual ~IAppRunningMutex() = default;
};

class AppRunningMutex_Linux : public IAppRunningMutex {
public:
    // Takes the mark named after buildinfo::appMutexName(). Throws AppAlreadyRunningException when
    // another process holds it and std::runtime_error (with errno) on any other failure.
    AppRunningMutex_Linux();
    ~AppRunningMutex_Linux() override;

    AppRunningMutex_Linux(const AppRunningMutex_Linux&) = delete;
    AppRunningMutex_Linux& operator=(const AppRunningMutex_Linux&) = delete;

    // The lock file: "<runtime folder>/<mutex name>.lock".
    static QString lockFilePath();

private:
    int _fd = -1;
};
