/*
 * Supports the schema tests with byte strings that can be compared and printed, and with recursive
 * walks over the descriptors of the generated pool. The walk goes from a file name through
 * findFile to a file descriptor, then through the two forEachMessage overloads down to nested
 * types, and allFields flattens the result into one list. Descriptors belong to the pool, so
 * callers keep plain pointers and free nothing.
 */
#pragma once

// Small helpers shared by the schema tests: byte strings written as numbers, hex for messages,
// and walks over every descriptor of the schema files.

#include <cstdio>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>
#include <google/protobuf/message_lite.h>

namespace schematest {

// The 33 schema files of the client, in registration order.
inline const std::vector<std::string>& schemaFiles()
{
    static const std::vector<std::string> files = {
        "liveService/event.proto",
        "toolboxService/internal.proto",
        "clientService/clientService.proto",
        "authService/authenticationService.proto",
        "authServiceV2/authService.proto",
        "common/company.proto",
        "companyService/companyService.proto",
        "companyService/settingsService.proto",
        "common/room.proto",
        "roomService/roomService.proto",
        "errorService/errorService.proto",
        "common/replyInfo.proto",
        "common/chat.proto",
        "roomStateService/roomStateService.proto",
        "common/accessInfo.proto",
        "vandrel/vandrelPing.proto",
        "vandrel/vandrelVideoFrame.proto",
        "vandrel/vandrelMain.proto",
        "mediaService/wireProtocol.proto",
        "meetingService/meeting.proto",
        "common/user.proto",
        "userService/userService.proto",
        "transcriptionService/transcriptionService.proto",
        "common/permissions.proto",
        "common/userSource.proto",
        "common/userState.proto",
        "common/media_stream_content.proto",
        "common/accessToken.proto",
        "common/gokju.proto",
        "authService/accountStatus.proto",
        "constraints/constraints.proto",
        "common/feature_state.proto",
        "vandrel/vandrelEnums.proto",
    };
    return files;
}

inline const google::protobuf::FileDescriptor* findFile(const std::string& name)
{
    // Gives null for a name the pool does not hold, for example when the generated object of that
    // file was not linked in, so callers check the result.
    return google::protobuf::DescriptorPool::generated_pool()->FindFileByName(name);
}

// Takes int so that 0xFF and 'r' can stand in one list; where char is signed, a braced list of
// char would reject 0xFF as narrowing.
inline std::string bytes(std::initializer_list<int> values)
{
    std::string out;
    for (int v : values)
        out.push_back(static_cast<char>(v));
    return out;
}

inline std::string hex(const std::string& data)
{
    std::string out;
    // Room for two digits, the space and the terminator.
    char buf[4];
    // Reading as unsigned char keeps 0xFF from being sign-extended, which would print FFFFFFFF and
    // be cut off by the buffer.
    for (unsigned char c : data) {
        std::snprintf(buf, sizeof buf, "%02X ", c);
        out += buf;
    }
    if (!out.empty())
        out.pop_back();
    return out;
}

// Serialises with map entries in key order, so that maps have one expected byte string.
inline std::string serialize(const google::protobuf::MessageLite& message)
{
    // The inner block destroys the coded stream before out is returned. The stream writes into a
    // buffer borrowed from out and trims the unused tail in its destructor, so until then out can
    // be longer than the message.
    std::string out;
    {
        google::protobuf::io::StringOutputStream stream(&out);
        google::protobuf::io::CodedOutputStream coded(&stream);
        coded.SetSerializationDeterministic(true);
        if (!message.SerializeToCodedStream(&coded))
            throw std::runtime_error("serialisation failed: " + message.GetTypeName());
    }
    return out;
}

// Calls f for a message type and every type nested in it (map entries included).
inline void forEachMessage(const google::protobuf::Descriptor* message,
    const std::function<void(const google::protobuf::Descriptor*)>& f)
{
    // Parents come before their nested types, in declaration order.
    f(message);
    for (int i = 0; i < message->nested_type_count(); ++i)
        forEachMessage(message->nested_type(i), f);
}

inline void forEachMessage(const google::protobuf::FileDescriptor* file,
    const std::function<void(const google::protobuf::Descriptor*)>& f)
{
    for (int i = 0; i < file->message_type_count(); ++i)
        forEachMessage(file->message_type(i), f);
}

// Every field of every message type of the given files.
inline std::vector<const google::protobuf::FieldDescriptor*> allFields(
    const std::vector<std::string>& fileNames)
{
    std::vector<const google::protobuf::FieldDescriptor*> fields;
    for (const auto& name : fileNames) {
        // A name that the pool does not know adds no fields and raises no error.
        if (const auto* file = findFile(name)) {
            forEachMessage(file, [&](const google::protobuf::Descriptor* m) {
                for (int i = 0; i < m->field_count(); ++i)
                    fields.push_back(m->field(i));
            });
        }
    }
    return fields;
}

} // namespace schematest
