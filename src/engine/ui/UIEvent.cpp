/*
 * Logs an error with the nesting bound when an event invocation is refused; it leaves the depth
 * counter unchanged.
 */
#include "engine/ui/UIEvent.h"

#include <string>

#include "engine/log/Log.h"

namespace gh::detail {

void UIEventDepth::Refuse() {
    Log::Error("UI event: events ran inside one another more than " + std::to_string(kMax) +
               " levels deep (a listener that fires its own event?); this one calls nothing");
}

}  // namespace gh::detail
