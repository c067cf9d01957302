#pragma once

// Maps a quality name and a participant count to one step of one encoder profile.

#include <QList>
#include <QMap>
#include <QString>

struct ProfileEntry {
    QString encProfileName;
    int encIndex = 0;

    // The empty entry stands for no result.
    bool isEmpty() const { return encProfileName.isEmpty() && encIndex == 0; }
    bool operator==(const ProfileEntry& other) const
    {
        return encProfileName == other.encProfileName && encIndex == other.encIndex;
    }
};

struct ProfileQuality {
    QList<int> indexCache; // position = participant count, value = key of the entry to use
    QMap<int, ProfileEntry> entries; // each applies from its key (1 or more) on
};

class BandwidthProfile {
public:
    void setProfileEntry(
        const QString& quality, int fromParticipants, const QString& encProfileName, int encIndex);
    void rebuildIndexCache();
    // The entry with the largest key not above the count (counts below 1 count as 1).
    ProfileEntry findProfileEntry(const QString& quality, int participantCount) const;

    const QMap<QString, ProfileQuality>& qualities() const { return _qualities; }

private:
    QMap<QString, ProfileQuality> _qualities;
};
