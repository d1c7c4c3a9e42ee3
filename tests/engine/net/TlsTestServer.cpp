/*
 * Builds a throwaway self-signed certificate and runs a TLS WebSocket echo server with it. Each
 * accepted socket goes through the TLS handshake, then the WebSocket one, then a loop that reads a
 * message and writes it back. The handlers hold shared ownership of the server's state, so the
 * public object can be destroyed while operations are still pending. Nothing here runs a thread:
 * connections advance only while the engine's I/O context is polled.
 */
#include "engine/net/TlsTestServer.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <functional>
#include <stdexcept>
#include <vector>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>

#include "engine/net/NetService.h"

namespace gh::test {

namespace beast = boost::beast;
namespace net = boost::asio;
using boost::asio::ip::tcp;
using boost::system::error_code;
namespace ssl = net::ssl;

namespace {

// Runs a PEM writer against a memory BIO. The bytes belong to the BIO, so they are copied into the
// string before it is freed.
std::string Pem(const std::function<int(BIO*)>& write) {
    BIO* bio = BIO_new(BIO_s_mem());
    write(bio);
    char* data = nullptr;
    long n = BIO_get_mem_data(bio, &data);
    std::string out(data, static_cast<size_t>(n));
    BIO_free(bio);
    return out;
}

// The certificate is passed as both issuer and subject because it signs itself. X509_add_ext
// stores a copy, so the extension made here is still ours to free.
void AddExtension(X509* x, int nid, const std::string& value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, x, x, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
    if (!ext) throw std::runtime_error("cannot make a certificate extension");
    X509_add_ext(x, ext, -1);
    X509_EXTENSION_free(ext);
}

}  // namespace

TestCertificate MakeTestCertificate(const std::string& host) {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* x = X509_new();
    // The version field counts from zero: 2 means X.509 v3, the version that allows extensions.
    X509_set_version(x, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x), 1);
    // Starting an hour in the past keeps the certificate valid at once, even if clocks differ
    // slightly.
    X509_gmtime_adj(X509_getm_notBefore(x), -3600);
    X509_gmtime_adj(X509_getm_notAfter(x), 24 * 3600);
    X509_set_pubkey(x, key);
    X509_NAME* name = X509_get_subject_name(x);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(host.c_str()),
                               -1, -1, 0);
    X509_set_issuer_name(x, name);
    error_code notAddress;
    net::ip::make_address(host, notAddress);
    AddExtension(x, NID_subject_alt_name, (notAddress ? "DNS:" : "IP:") + host);
    // Marked as an authority so that a client can add this same certificate to its trusted ones.
    AddExtension(x, NID_basic_constraints, "critical,CA:TRUE");
    // The signature covers all the fields above, so it has to come last.
    X509_sign(x, key, EVP_sha256());
    TestCertificate c;
    c.certificatePem = Pem([x](BIO* b) { return PEM_write_bio_X509(b, x); });
    c.keyPem = Pem(
        [key](BIO* b) { return PEM_write_bio_PrivateKey(b, key, nullptr, nullptr, 0, nullptr, nullptr); });
    X509_free(x);
    EVP_PKEY_free(key);
    return c;
}

// Must be owned by a shared_ptr before Accept or Read runs, since both call shared_from_this.
struct TlsTestServer::State : std::enable_shared_from_this<State> {
    using Stream = beast::websocket::stream<beast::ssl_stream<beast::tcp_stream>>;

    ssl::context context{ssl::context::tls_server};
    tcp::acceptor acceptor{NetService::Context()};
    bool stopped = false;
    int opened = 0, failed = 0, messages = 0;
    // Weak, so that a connection ends with its last handler instead of living as long as the
    // server.
    std::vector<std::weak_ptr<Stream>> streams;

    void Accept() {
        auto self = shared_from_this();
        acceptor.async_accept([self](const error_code& ec, tcp::socket socket) {
            // Returning without a new Accept ends the accept loop.
            if (ec || self->stopped) return;
            auto ws = std::make_shared<Stream>(std::move(socket), self->context);
            self->streams.push_back(ws);
            // The TLS handshake, then the WebSocket one
            ws->next_layer().async_handshake(ssl::stream_base::server, [self, ws](const error_code& e) {
                if (e) return void(++self->failed);
                ws->async_accept([self, ws](const error_code& e2) {
                    if (e2) return void(++self->failed);
                    ++self->opened;
                    self->Read(ws);
                });
            });
            // Waits for the next client straight away, so a slow or failed handshake doesn't hold
            // up others.
            self->Accept();
        });
    }

    void Read(const std::shared_ptr<Stream>& ws) {
        auto self = shared_from_this();
        // The handlers share the buffer because async_write sends from its memory and needs it
        // until the write completes.
        auto buffer = std::make_shared<beast::flat_buffer>();
        ws->async_read(*buffer, [self, ws, buffer](const error_code& ec, size_t) {
            if (ec || self->stopped) return;
            ++self->messages;
            // The echo keeps the type of the message: text returns as text, binary as binary.
            ws->binary(ws->got_binary());
            ws->async_write(buffer->data(), [self, ws, buffer](const error_code& e, size_t) {
                // Reading again only after the write has finished keeps one write at a time on the
                // stream.
                if (!e && !self->stopped) self->Read(ws);
            });
        });
    }
};

TlsTestServer::TlsTestServer(const TestCertificate& certificate) : m_state(std::make_shared<State>()) {
    m_state->context.use_certificate_chain(net::buffer(certificate.certificatePem));
    m_state->context.use_private_key(net::buffer(certificate.keyPem), ssl::context::pem);
    // Port 0 lets the system pick a free port, which Port() reports after the bind.
    tcp::endpoint ep(net::ip::make_address("127.0.0.1"), 0);
    m_state->acceptor.open(ep.protocol());
    m_state->acceptor.bind(ep);
    m_state->acceptor.listen();
    m_state->Accept();
}

// The flag is set before the sockets close, so handlers that complete later start no further read
// or accept. They still hold the state, which outlives this object until they are done.
TlsTestServer::~TlsTestServer() {
    m_state->stopped = true;
    error_code ignored;
    m_state->acceptor.close(ignored);
    for (auto& w : m_state->streams)
        if (auto ws = w.lock()) beast::get_lowest_layer(*ws).socket().close(ignored);
}

uint16_t TlsTestServer::Port() const {
    return m_state->acceptor.local_endpoint().port();
}
int TlsTestServer::OpenedCount() const {
    return m_state->opened;
}
int TlsTestServer::FailedCount() const {
    return m_state->failed;
}
int TlsTestServer::MessageCount() const {
    return m_state->messages;
}

}  // namespace gh::test
