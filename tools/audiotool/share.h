#pragma once

#include <string>
#include <vector>

// korvanta-audiotool share (--pid N|--all) SECONDS OUT.wav [--pause-at S] [--resume-at S]
// Captures an application's sound (the process N and its descendants) or every application's
// but this tool's for SECONDS through the system sound worker, writes the blocks as stereo
// float WAV and logs each block's arrival time on stderr. Exit 0 done, 1 a capture error or an
// unwritable file, 2 bad usage.
int runShare(const std::vector<std::string>& args);
