#pragma once
#include <vector>

#include "engine/math/Vector.h"

namespace gh {

// The pointer (one touch or the mouse) in screen pixels, bottom-left origin. The player queues
// pointer events; the frame's input step latches them one by one for the event system.
class Input {
public:
    enum class PointerKind { Down, Up, Move };
    struct PointerEvent {
        PointerKind kind;
        Vector2 position;
    };

    static void QueuePointer(PointerKind kind, Vector2 position) { s_queue.push_back({kind, position}); }
    // Takes the queued events (the input step).
    static std::vector<PointerEvent> TakePointerEvents() {
        std::vector<PointerEvent> out;
        out.swap(s_queue);
        s_downThisFrame = false;
        for (auto& e : out) {
            s_position = e.position;
            if (e.kind == PointerKind::Down) s_pressed = s_downThisFrame = true;
            if (e.kind == PointerKind::Up) s_pressed = false;
        }
        return out;
    }
    static Vector2 mousePosition() { return s_position; }
    static bool GetMouseButton() { return s_pressed; }
    // Whether the pointer went down in this frame's input step (latched until the next one).
    static bool GetMouseButtonDown() { return s_downThisFrame; }
    static int touchCount() { return s_pressed ? 1 : 0; }
    static void Reset() {
        s_queue.clear();
        s_position = {};
        s_pressed = false;
        s_downThisFrame = false;
    }

private:
    static inline std::vector<PointerEvent> s_queue;
    static inline Vector2 s_position;
    static inline bool s_pressed = false;
    static inline bool s_downThisFrame = false;
};

}  // namespace gh
