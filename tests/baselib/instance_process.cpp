/*
 * Gives a test a random channel key and removes the shared memory and semaphore under it at the
 * end.
 */
#include "instance_process.h"

#include "base/interprocess_semaphore.h"
#include "base/interprocess_shared_memory.h"

ChannelKey::ChannelKey()
    : _key(QStringLiteral("korvanta_test_") + QUuid::createUuid().toString(QUuid::Id128))
{
}

ChannelKey::~ChannelKey()
{
    InterprocessSharedMemory::remove(_key);
    InterprocessSemaphore::remove(_key + QStringLiteral("_semaphore"));
}
