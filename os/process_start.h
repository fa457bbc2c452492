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

// From now on a child this process forks without starting another program
// (SDL shows its message boxes from one) is killed when this process ends,
// however it ends: a box left on the screen by a game that has gone cannot be
// answered by anyone, and keeps its frozen window up. A program started with
// exec keeps the rule too, which the game never does.
void EndForkedChildrenWithTheProcess();

}  // namespace veldran
