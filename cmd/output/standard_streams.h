// Standard input, output and error as the command found them at start-up.
// A closed standard descriptor is opened on /dev/null before anything else
// is opened, so that no file the command opens takes its number (a
// temporary file on descriptor 1 would receive what is printed).
#ifndef TREEOUT_CMD_OUTPUT_STANDARD_STREAMS_H_
#define TREEOUT_CMD_OUTPUT_STANDARD_STREAMS_H_

namespace cmd {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed and
// remembers which were. Returns false when /dev/null cannot be opened (the
// descriptor then stays closed). Call first thing in main.
bool OpenClosedStandardStreams();

// Whether standard descriptor `fd` (0, 1 or 2) was closed when
// OpenClosedStandardStreams ran; false for any other descriptor.
bool WasClosedAtStart(int fd);

// "standard input", "standard output" or "standard error" for 0, 1, 2;
// null for any other descriptor.
const char* StandardStreamName(int fd);

}  // namespace cmd

#endif  // TREEOUT_CMD_OUTPUT_STANDARD_STREAMS_H_
