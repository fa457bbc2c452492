// The end of a launcher's startup notification (the desktop's busy pointer
// and its "starting" entry): the freedesktop startup-notification protocol's
// "remove" message, sent once the game's window shows.
#pragma once

#include <SDL.h>

#include <string>
#include <string_view>
#include <vector>

namespace veldran {

// The message that ends the launch `id`: `remove: ID=VALUE`, the value
// quoted where it holds spaces, quotes or backslashes (each of the last two
// escaped with a backslash).
std::string StartupRemoveMessage(std::string_view id);

// The message as the protocol carries it in X client messages: its bytes and
// a closing nul, in pieces of 20 bytes, the last padded with nuls.
std::vector<std::string> StartupMessagePieces(std::string_view message);

// Ends the launch named by DESKTOP_STARTUP_ID, if the game was started with
// one, on `window`'s X display (nothing elsewhere), and takes the variable
// out of the environment so that nothing the game starts ends it again.
void EndStartupNotification(SDL_Window* window);

}  // namespace veldran
