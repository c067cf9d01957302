/*
 * Folds every protobuf source value other than the three listed into Unknown, including numbers
 * added later.
 */
#include "directory/user_source.h"

UserSource::Type userSourceFromProto(common::UserSource source)
{
    switch (source) {
    case common::CLIENT_APP:
        return UserSource::App;
    case common::FAKE_USER:
        return UserSource::Fake;
    case common::DIAL_IN:
        return UserSource::DialIn;
    default:
        return UserSource::Unknown;
    }
}
