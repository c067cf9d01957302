#pragma once

#include <QObject>

// The user's bandwidth saving mode. The interface sets it here; the user stream reports it to the
// platform with every state update.
class BandwidthManager : public QObject {
    Q_OBJECT

public:
    enum Mode : int {
        Invalid = 0, // no mode
        Normal = 1, // full bandwidth, the initial mode
        Reduced = 2,
        Minimum = 3,
    };
    Q_ENUM(Mode)

    using QObject::QObject;
};
