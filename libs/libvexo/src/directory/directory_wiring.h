#pragma once

// The connections between the client facade and the directory's feature managers (directory,
// meetings, toolbox, transcription), in one place so that the client and headless probes wire
// them the same way. Beside wireClientService of the service connection.

class ClientService;
class LiveEventsManager;
class MeetingManager;
class PlatformManager;
class ToolboxManager;
class TranscriptionManager;
class UserModel;

// Connects what is given; any pointer may be null, its connections are then left out.
void wireDirectoryManagers(ClientService* clientService, UserModel* userModel,
    LiveEventsManager* liveEventsManager, PlatformManager* platformManager, MeetingManager* meetingManager,
    ToolboxManager* toolboxManager, TranscriptionManager* transcriptionManager);
