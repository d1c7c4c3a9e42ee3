#pragma once
#include <span>

#include "engine/loop/Player.h"

namespace gh {

// The engine's one service list: every piece of process-wide engine state that joins the frame, is
// forgotten with the engine or must be let go at quit is one row of the ordered table in
// EngineServices.cpp, and nothing joins a frame step or a reset by itself. Each row may fill any of:
//  - install   run once before the first frame (Player::Step), and again after a shutdown. A service
//              still works when used before it: it makes what it needs on first use;
//  - work      its part of the frame, at its step (`phase`); the services of one step run in list
//              order, before the player's own phase hooks of that step;
//  - reset     Player::ResetEngine, in list order: the scene world first, so the destroy hooks it
//              runs still find every service as it was;
//  - shutdown  Player::Shutdown, after the quit and destroy hooks, in reverse list order.
class EngineServices {
public:
    struct Service {
        const char* name;
        Player::Phase phase = Player::Phase::Poll;  // where `work` runs
        void (*install)() = nullptr;
        void (*work)() = nullptr;
        void (*reset)() = nullptr;
        void (*shutdown)() = nullptr;
    };

    static std::span<const Service> List();

    // Installs every service, unless that happened since the last shutdown.
    static void Install();
    static void Run(Player::Phase phase);
    static void Reset();
    static void Shutdown();

private:
    static inline bool s_installed = false;
};

}  // namespace gh
