/*
 * Chooses the settings a check runs with: the replacement if one is set, otherwise deployment
 * values.
 */
#include "media/port_check_settings.h"

#include "core/deployment.h"

namespace {

std::optional<PortCheckSettings>& overridden()
{
    static std::optional<PortCheckSettings> settings;
    return settings;
}

} // namespace

PortCheckSettings PortCheckSettings::fromDeployment()
{
    PortCheckSettings settings;
    const QString nameServer = deployment::checkNameServer();
    // An empty name leaves the address null rather than parsing an empty string.
    if (!nameServer.isEmpty()) {
        settings.nameServer = QHostAddress(nameServer);
    }
    settings.fallbackNameServer = QHostAddress(deployment::fallbackNameServer());
    return settings;
}

const PortCheckSettings& portCheckSettings()
{
    // Built on the first call and then kept, so later deployment changes go unnoticed.
    static const PortCheckSettings deployed = PortCheckSettings::fromDeployment();
    return overridden() ? *overridden() : deployed;
}

void setPortCheckSettingsForTesting(std::optional<PortCheckSettings> settings)
{
    overridden() = std::move(settings);
}
