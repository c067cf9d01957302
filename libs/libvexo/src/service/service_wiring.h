#pragma once

// The connections the application core makes between the client facade and the room's models,
// the live-events manager and the stream manager (with its media-server list), in one place so that every
// program built on the facade (the client, headless probes) wires them the same way.

class ChatLanguageModel;
class ChatModel;
class ClientService;
class LiveEventsManager;
class StreamManager;
class SubroomModel;
class UserModel;

// Connects what is given; any pointer may be null, its connections are then left out. The
// live-events manager and the stream manager's list handler also take the facade's current values
// at once, so the wiring may run after the facade has connected.
void wireClientService(ClientService* clientService, UserModel* userModel, ChatModel* chatModel,
    ChatModel* directMessageModel, ChatLanguageModel* chatLanguageModel, SubroomModel* subroomModel,
    LiveEventsManager* liveEventsManager, StreamManager* streamManager);
