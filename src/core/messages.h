#pragma once
#include <functional>
#include <string>

// How code below the screens tells the player or the log something: the message service installs
// itself as the sink when it wakes; until then a message reaches the host log only.
namespace Messages {
using Sink = std::function<void(const std::string& description, const std::string& title, bool onlyLog)>;

void SetSink(Sink sink);
// Logs `description` and, unless `onlyLog`, shows it to the player.
void Show(const std::string& description, const std::string& title, bool onlyLog);
} // namespace Messages
