// What the process puts right before it opens anything.
#pragma once

namespace veldran {

// Opens /dev/null on whichever of descriptors 0, 1 and 2 a launcher left
// closed. Otherwise the next file or socket opened takes that number, and
// text meant for standard error goes into it: once the X connection took
// descriptor 2, a message written there broke the X stream and the game hung at
// exit. Call it first thing in main.
void OpenMissingStandardStreams();

// A reader of standard output or error that went away must not end the game:
// a failed write is the worst that happens then.
void IgnoreBrokenPipes();

}  // namespace veldran
