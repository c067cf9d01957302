/*
 * Connects the client service, the user model and the live events to the four directory managers
 * by Qt signals. Tokens, channels, room and company changes flow from the service to the managers,
 * while the errors of the platform and meeting managers flow back to it. Live events trigger
 * refreshes in the toolbox and transcription managers. No state is kept here, and present values
 * are not handed over at wiring time: these connections carry later changes only. A second call
 * with the same objects would connect them twice and deliver each signal double.
 */
#include "directory/directory_wiring.h"

#include "directory/meeting_manager.h"
#include "directory/platform_manager.h"
#include "directory/toolbox_manager.h"
#include "directory/transcription_manager.h"
#include "roomstate/live_events_manager.h"
#include "roomstate/user.h"
#include "roomstate/user_model.h"
#include "service/client_service.h"

namespace {

// Only transcription must be non-null. The three sources are checked one by one, so a probe
// without live events still gets the service's connections.
void wireTranscription(ClientService* service, UserModel* userModel, LiveEventsManager* live,
    TranscriptionManager* transcription)
{
    if (userModel) {
        // A null user, meaning that there is no self user, is passed on as an empty id. The
        // manager is the context object, so the connection ends with it and the captured pointer
        // is not used afterwards.
        QObject::connect(userModel, &UserModel::selfChanged, transcription,
            [transcription](User* user) { transcription->setSelfUserId(user ? user->id() : QString()); });
    }
    if (service) {
        QObject::connect(
            service, &ClientService::grpcChannelChanged, transcription, &TranscriptionManager::setChannel);
        QObject::connect(
            service, &ClientService::joinTokenChanged, transcription, &TranscriptionManager::setToken);
        QObject::connect(
            service, &ClientService::roomIdChanged, transcription, &TranscriptionManager::setRoomId);
        QObject::connect(
            service, &ClientService::connectedChanged, transcription, &TranscriptionManager::setEnabled);
    }
    if (live) {
        // The changed settings are not taken from the signal; it only makes the manager request a
        // refresh.
        QObject::connect(live, &LiveEventsManager::transcriptionSettingsChanged, transcription,
            &TranscriptionManager::requestRefresh);
        QObject::connect(live, &LiveEventsManager::serviceConnectedChanged, transcription,
            &TranscriptionManager::liveServiceConnectedChanged);
    }
}

void wireToolbox(ClientService* service, LiveEventsManager* live, ToolboxManager* toolbox)
{
    if (service) {
        QObject::connect(service, &ClientService::grpcChannelChanged, toolbox, &ToolboxManager::setChannel);
        QObject::connect(service, &ClientService::joinTokenChanged, toolbox, &ToolboxManager::setToken);
        QObject::connect(service, &ClientService::roomIdChanged, toolbox, &ToolboxManager::setRoomId);
    }
    // Live events are optional here as well; without them no refresh is triggered from this place.
    if (live) {
        QObject::connect(live, &LiveEventsManager::toolboxChanged, toolbox, &ToolboxManager::requestRefresh);
        QObject::connect(live, &LiveEventsManager::serviceConnectedChanged, toolbox,
            &ToolboxManager::liveServiceConnectedChanged);
    }
}

// Both pointers are used unchecked; the caller makes sure that neither is null.
void wirePlatform(ClientService* service, PlatformManager* platform)
{
    // The manager's own signal is emitted on its behalf, so whatever listens to tokenChanged gets
    // the new token without knowing the service. The channel below takes the same way.
    QObject::connect(service, &ClientService::loginTokenChanged, platform,
        [platform](const QByteArray& token) { emit platform->tokenChanged(token); });
    QObject::connect(service, &ClientService::platformChannelChanged, platform,
        [platform](const GrpcSharedChannel& channel) { emit platform->channelChanged(channel); });
    QObject::connect(service, &ClientService::loggedInSelfUserIdChanged, platform,
        [platform](const QString& id) { platform->userModel()->setSelfUserId(id); });
    QObject::connect(service, &ClientService::roomIdChanged, platform,
        [platform](const QString& id) { platform->roomModel()->setCurrentRoomId(id); });
    // The new company id is dropped: the change itself is the reason to clear what was cached.
    QObject::connect(service, &ClientService::companyIdChanged, platform,
        [platform] { emit platform->requestClearCache(); });
    // The opposite direction: an authentication error found by the platform manager is reported as
    // a token error of the service.
    QObject::connect(platform, &PlatformManager::authenticationError, service, &ClientService::tokenError);
}

void wireMeetings(ClientService* service, MeetingManager* meetings)
{
    QObject::connect(service, &ClientService::loginTokenChanged, meetings, &MeetingManager::tokenChanged);
    QObject::connect(
        service, &ClientService::platformChannelChanged, meetings, &MeetingManager::channelChanged);
    // As for the platform manager, the change is announced without the id.
    QObject::connect(service, &ClientService::companyIdChanged, meetings,
        [meetings] { emit meetings->companyIdChanged(); });
    QObject::connect(meetings, &MeetingManager::serviceError, service, &ClientService::onServiceError);
}

} // namespace

void wireDirectoryManagers(ClientService* clientService, UserModel* userModel,
    LiveEventsManager* liveEventsManager, PlatformManager* platformManager, MeetingManager* meetingManager,
    ToolboxManager* toolboxManager, TranscriptionManager* transcriptionManager)
{
    if (transcriptionManager) {
        wireTranscription(clientService, userModel, liveEventsManager, transcriptionManager);
    }
    if (toolboxManager) {
        wireToolbox(clientService, liveEventsManager, toolboxManager);
    }
    // The platform and meeting managers have the service as their only source, so without it there
    // is nothing to connect.
    if (clientService && platformManager) {
        wirePlatform(clientService, platformManager);
    }
    if (clientService && meetingManager) {
        wireMeetings(clientService, meetingManager);
    }
}
