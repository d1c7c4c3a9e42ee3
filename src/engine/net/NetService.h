#pragma once
#include <cstddef>

namespace boost::asio {
class io_context;
}

namespace gh {

// The one I/O context of the engine's network clients and loopback servers. It is polled on the main
// thread in the player's poll step (a row of the engine's service list), so every completion handler,
// and every event a client raises from one, runs there. Nothing here starts a thread.
class NetService {
public:
    static boost::asio::io_context& Context();
    // Runs the handlers that are ready, without waiting; returns how many ran.
    static size_t Poll();
    // Polls until nothing more is ready or `maxRounds` polls ran (tests let finished connections settle).
    static size_t PollAll(int maxRounds = 64);
};

}  // namespace gh
