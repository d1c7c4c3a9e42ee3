#pragma once
// A WebSocket server over TLS on 127.0.0.1 for the client's wss:// tests, with a certificate made for the
// test (self-signed, valid for one host name or address). It runs on the engine's I/O context, like the
// plain loopback server, and sends every message back.
#include <cstdint>
#include <memory>
#include <string>

namespace gh::test {

struct TestCertificate {
    std::string certificatePem;
    std::string keyPem;
};

// A self-signed certificate (its own authority) for `host`: an address gives an IP subject name, any
// other text a DNS one.
TestCertificate MakeTestCertificate(const std::string& host);

class TlsTestServer {
public:
    explicit TlsTestServer(const TestCertificate& certificate);
    ~TlsTestServer();
    TlsTestServer(const TlsTestServer&) = delete;
    TlsTestServer& operator=(const TlsTestServer&) = delete;

    uint16_t Port() const;
    // Connections whose TLS and WebSocket handshakes succeeded, and those that failed on the way.
    int OpenedCount() const;
    int FailedCount() const;
    int MessageCount() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

}  // namespace gh::test
