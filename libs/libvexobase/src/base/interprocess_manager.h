#pragma once

// The single-instance channel. The first client process of a user serves it: it owns the block and
// listens; a later process writes its launch link (at most 999 UTF-8 bytes) into the block and
// wakes the first, which reports the text with newDataArrived(). A new first process starts with an
// empty block and no pending wake-ups, also after its predecessor was killed.

#include <QObject>
#include <QString>

#include "base/interprocess_shared_memory.h"

class InterprocessNotifier;

class InterprocessManager : public QObject {
    Q_OBJECT

public:
    static constexpr qsizetype blockSize = 1000;

    // Serves the channel `key` when no living process does, else attaches to it.
    // Throws flog::exception or std::runtime_error when neither works.
    InterprocessManager(const QString& key, QObject* parent = nullptr);
    ~InterprocessManager() override;

    bool isMain() const { return _isMain; }

    // Replaces the block's message and wakes the first process. A message longer than 999 UTF-8
    // bytes is dropped with an error record.
    void write(const QString& message);
    QString readMessage();

signals:
    void newDataArrived(QString message);

private slots:
    void onTriggered();

private:
    bool _isMain = false;
    InterprocessSharedMemory _sharedMemory;
    InterprocessNotifier* _notifier = nullptr;
};
