#pragma once
// Music that the work schedule holds back: whether the open song waits for work hours, when they begin,
// and how the mini window says so.
#include <optional>
#include <string>

#include "engine/engine.h"

namespace engine {

// The first moment from `from` on that lies in work hours; `from` itself when no schedule limits them,
// none when the schedule has no working hour at all.
std::optional<platform::DateTime> work_resumes(const Engine& engine, platform::DateTime from);

// The open song stands still only because the schedule holds it: the player state asks for play, and
// neither the hours nor a command of the user let it play yet. It starts when work hours begin.
bool held_by_schedule(Engine& engine);

// When the held music begins, as the mini window says it: "до 09:00" today, "до пн 21.12 09:00" on
// another day, "до изменения графика" when the schedule has no working hour.
std::string held_until_text(std::optional<platform::DateTime> start, platform::DateTime now);

}  // namespace engine
