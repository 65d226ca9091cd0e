#pragma once
// The desktop area not covered by panels, in screen pixels.
#include <functional>

namespace platform {

struct WorkArea {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// The primary screen's available area while a graphical application runs, else the installed provider's.
WorkArea work_area();

// Replaces where the work area comes from; an empty function brings back the screen.
void set_work_area_provider(std::function<WorkArea()> provider);

}  // namespace platform
