#pragma once

// Process-wide switches of the media streams that any thread may read (the audio streams run on
// their own thread). The stream manager writes them; without one they read false.

namespace streamflags {

bool allowDuplicateDownstreams();
void setAllowDuplicateDownstreams(bool allow);

} // namespace streamflags
