/*
 * Hands each message to one replaceable sink, or writes just its description to the host log while
 * no sink is set.
 */
#include "core/messages.h"

#include "host/core/log.h"

namespace Messages {
namespace {
Sink& CurrentSink() {
    static Sink sink;
    return sink;
}
} // namespace

void SetSink(Sink sink) { CurrentSink() = std::move(sink); }

void Show(const std::string& description, const std::string& title, bool onlyLog) {
    if (const Sink& sink = CurrentSink())
        sink(description, title, onlyLog);
    else
        host::Log::Info(description);
}
} // namespace Messages
