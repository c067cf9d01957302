#pragma once

// room_probe's directory part (--directory): the directory, meetings, toolbox and transcription
// managers wired as the application wires them, the room tree and the meetings in their proxy's
// order. One JSON line per change of a list, with the whole list, and per change of a flag.

#include <functional>

#include <QJsonObject>
#include <QObject>
#include <QSet>
#include <QString>

#include "directory/flat_platform_room_structure_model.h"
#include "directory/meeting_model.h"

class ClientService;
class LiveEventsManager;
class MeetingManager;
class PlatformManager;
class ShutdownRegistry;
class ToolboxManager;
class TranscriptionManager;
class UserModel;

class DirectoryProbe : public QObject {
public:
    using Print = std::function<void(const QJsonObject&)>;

    DirectoryProbe(ShutdownRegistry* registry, ClientService* service, UserModel* userModel,
        LiveEventsManager* liveEvents, Print print);
    // The tree and the proxy report their teardown: nothing of it is printed.
    ~DirectoryProbe() override;

    // One command line's verb and the rest; false for a verb of someone else.
    bool command(const QString& verb, const QString& rest);

private:
    void printRooms();
    void printPeople();
    void printTree();
    void printMeetings();
    void printToolbox();
    void printTranscription();
    void printFlags();
    void printIfChanged(const QString& model, const QJsonObject& snapshot);
    void reply(const QString& verb, bool ok, const QJsonObject& more = QJsonObject());
    void updateToolboxEnabled();

    ClientService* _service;
    UserModel* _userModel;
    Print _print;
    PlatformManager* _platform;
    MeetingManager* _meetings;
    ToolboxManager* _toolbox;
    TranscriptionManager* _transcription;
    FlatPlatformRoomStructureModel _tree;
    MeetingProxyModel _meetingProxy;
    QJsonObject _last;
    QSet<QObject*> _watched; // option models and options whose changes are printed
};
