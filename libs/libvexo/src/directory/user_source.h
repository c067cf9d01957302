#pragma once

// The platform's user-source enumeration mapped to the client's, shared by the directory's user
// records and the participants of the user stream.

#include "common/userSource.pb.h"
#include "roomstate/user_enums.h"

UserSource::Type userSourceFromProto(common::UserSource source);
