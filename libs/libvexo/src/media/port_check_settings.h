#pragma once

// What the network check needs from its surroundings: the time-outs of its tasks, the clearing
// interval of its DNS cache and the name servers it asks. Tests replace them so that a check runs
// against their own responder in milliseconds instead of the deployment's values in seconds.

#include <optional>

#include <QHostAddress>

struct PortCheckSettings {
    int srvTimeoutMs = 30000; // each of the two SRV attempts
    int resolveTimeoutMs = 30000; // the A and AAAA look-ups together
    int sslTimeoutMs = 10000; // connection, handshake and the wait for encryption
    int cacheClearIntervalMs = 60000;
    // Asked by the first SRV attempt and by the address look-ups; null: the system resolver.
    QHostAddress nameServer;
    // Asked by the second SRV attempt.
    QHostAddress fallbackNameServer;

    // The deployment's name servers with the time-outs above.
    static PortCheckSettings fromDeployment();
};

// The settings in effect (the deployment's unless a test replaced them). Main thread.
const PortCheckSettings& portCheckSettings();
// Test seam: replaces the settings (nullopt restores the deployment's).
void setPortCheckSettingsForTesting(std::optional<PortCheckSettings> settings);
