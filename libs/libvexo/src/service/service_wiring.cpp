/*
 * Joins the client facade, the room's models, the live-events manager and the stream manager by
 * signal and slot. Data flows out of the facade into the models and managers, while list requests
 * and service errors flow back into it. Changes of the user's own subroom then fan out from the
 * user model. Nothing is stored here, and Qt drops a connection when either end is destroyed, so
 * no teardown is needed. Each call adds its connections anew, so a second call with the same
 * objects would deliver every signal twice.
 */
#include "service/service_wiring.h"

#include "media/stream_manager.h"
#include "roomstate/chat_language_model.h"
#include "roomstate/chat_model.h"
#include "roomstate/live_events_manager.h"
#include "roomstate/media_server_list_handler.h"
#include "roomstate/subroom_model.h"
#include "roomstate/user_model.h"
#include "service/client_service.h"

void wireClientService(ClientService* clientService, UserModel* userModel, ChatModel* chatModel,
    ChatModel* directMessageModel, ChatLanguageModel* chatLanguageModel, SubroomModel* subroomModel,
    LiveEventsManager* liveEventsManager, StreamManager* streamManager)
{
    // The list handler belongs to the stream manager and is not passed in; without a stream
    // manager, its connections are left out as well.
    MediaServerListHandler* mediaServerListHandler = streamManager ? streamManager->serverList() : nullptr;
    if (clientService) {
        // Out of the facade.
        if (liveEventsManager) {
            QObject::connect(clientService, &ClientService::grpcChannelChanged, liveEventsManager,
                &LiveEventsManager::setChannel);
            QObject::connect(clientService, &ClientService::joinTokenChanged, liveEventsManager,
                &LiveEventsManager::setToken);
            QObject::connect(clientService, &ClientService::roomIdChanged, liveEventsManager,
                &LiveEventsManager::setRoomId);
            QObject::connect(clientService, &ClientService::connectedChanged, liveEventsManager,
                &LiveEventsManager::setEnabled);
            // The connections above carry later changes only, so the present values are handed
            // over by hand. Enabling comes last, when channel, token and room are already in
            // place.
            liveEventsManager->setChannel(clientService->grpcChannel());
            liveEventsManager->setToken(clientService->joinToken());
            liveEventsManager->setRoomId(clientService->roomId());
            liveEventsManager->setEnabled(clientService->connected());
        }
        if (mediaServerListHandler) {
            QObject::connect(clientService, &ClientService::connectedChanged, mediaServerListHandler,
                &MediaServerListHandler::setEnabled);
            // As with the live events, a connection made before this wiring would otherwise go
            // unnoticed until the next change.
            mediaServerListHandler->setEnabled(clientService->connected());
        }
        if (chatModel) {
            QObject::connect(clientService, &ClientService::newChatMsg, chatModel, &ChatModel::addChatMsg);
        }
        // Both chat models use the same slot; only the facade's signal keeps direct messages apart
        // from room chat, so the two arguments must not be swapped.
        if (directMessageModel) {
            QObject::connect(
                clientService, &ClientService::newDirectMsg, directMessageModel, &ChatModel::addChatMsg);
        }
        if (mediaServerListHandler) {
            QObject::connect(clientService, &ClientService::mediaServerListsUpdated, mediaServerListHandler,
                &MediaServerListHandler::setLists);
        }
        // Subrooms last as long as one service connection: the static ones are set up when it
        // begins and all are deleted when it ends. Updates and deletions in between arrive through
        // the connections further down.
        if (subroomModel) {
            QObject::connect(clientService, &ClientService::serviceConnected, subroomModel,
                &SubroomModel::initializeStaticSubrooms);
            QObject::connect(clientService, &ClientService::serviceDisconnected, subroomModel,
                &SubroomModel::deleteAllSubrooms);
        }
        // Languages are cleared here on disconnect and, further down, on a change of the user's
        // own subroom, so the list does not carry over from one conversation to another.
        if (chatLanguageModel) {
            QObject::connect(clientService, &ClientService::serviceDisconnected, chatLanguageModel,
                &ChatLanguageModel::clearLanguages);
        }
        if (streamManager) {
            QObject::connect(
                clientService, &ClientService::roomIdChanged, streamManager, &StreamManager::roomIdChanged);
            QObject::connect(
                clientService, &ClientService::joinTokenChanged, streamManager, &StreamManager::setJoinToken);
            QObject::connect(clientService, &ClientService::requestUpstreamAccessKeyChange, streamManager,
                &StreamManager::requestUpstreamAccessKeyChange);
        }
        if (subroomModel) {
            QObject::connect(
                clientService, &ClientService::subroomUpdate, subroomModel, &SubroomModel::subroomUpdate);
            QObject::connect(
                clientService, &ClientService::subroomDelete, subroomModel, &SubroomModel::subroomDelete);
        }

        // Into the facade.
        if (mediaServerListHandler) {
            // This closes a loop: the handler asks through requestLists, and the facade's
            // mediaServerListsUpdated brings lists to setLists().
            QObject::connect(mediaServerListHandler, &MediaServerListHandler::requestLists, clientService,
                &ClientService::requestMediaServerLists);
        }
        // Errors from the stream manager and the live-events manager enter the same facade slot,
        // which makes the facade the one place where they meet.
        if (streamManager) {
            QObject::connect(
                streamManager, &StreamManager::serviceError, clientService, &ClientService::onServiceError);
        }
        if (liveEventsManager) {
            QObject::connect(liveEventsManager, &LiveEventsManager::serviceError, clientService,
                &ClientService::onServiceError);
        }
    }

    // Among the models.
    if (chatModel && chatLanguageModel) {
        // Needs no facade: the language list grows from what the chat model itself announces.
        QObject::connect(
            chatModel, &ChatModel::newLanguage, chatLanguageModel, &ChatLanguageModel::addLanguage);
    }
    // Several receivers listen to selfSubroomIdChanged. On one thread Qt calls them in the order
    // of connection: languages are cleared first, then the subroom model, the facade and the
    // stream manager learn the new id. Reordering these blocks changes that sequence.
    if (userModel) {
        if (chatLanguageModel) {
            QObject::connect(userModel, &UserModel::selfSubroomIdChanged, chatLanguageModel,
                &ChatLanguageModel::clearLanguages);
        }
        if (subroomModel) {
            QObject::connect(userModel, &UserModel::selfSubroomIdChanged, subroomModel,
                &SubroomModel::setCurrentSubroomId);
        }
        if (clientService) {
            QObject::connect(
                userModel, &UserModel::selfSubroomIdChanged, clientService, &ClientService::setSubroomId);
        }
        if (streamManager) {
            QObject::connect(userModel, &UserModel::selfChanged, streamManager, &StreamManager::setSelfUser);
            QObject::connect(
                userModel, &UserModel::selfSubroomIdChanged, streamManager, &StreamManager::subroomIdChanged);
        }
    }
}
