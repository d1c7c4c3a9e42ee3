#include "engine/net/NetService.h"

#include <boost/asio/io_context.hpp>

namespace gh {

namespace {

struct Service {
    boost::asio::io_context io{1};
};

Service& Instance() {
    static Service s;
    return s;
}

}  // namespace

boost::asio::io_context& NetService::Context() {
    return Instance().io;
}

size_t NetService::Poll() {
    boost::asio::io_context& io = Instance().io;
    // poll() stops the context once it runs out of work; it must be ready for the next frame's work.
    if (io.stopped()) io.restart();
    size_t n = io.poll();
    return n;
}

size_t NetService::PollAll(int maxRounds) {
    size_t total = 0;
    for (int i = 0; i < maxRounds; ++i) {
        size_t n = Poll();
        if (n == 0) break;
        total += n;
    }
    return total;
}

}  // namespace gh
