#include "tests/net/NetTestSupport.hpp"

#include "platform/foundation/RunLoop.hpp"
#include "tests/support/RealTimeBound.hpp"

#include <httplib.h>
#include <zlib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <gtest/gtest.h>

namespace net_test {

namespace {

constexpr auto kGateBound = kRealTimeBoundDuration; // a failed test must not hang its server

// The sizes are compared first because std::equal reads as many characters of b as a has. tolower
// needs a value that fits an unsigned char, hence the casts: a plain char above 0x7F may be
// negative.
bool sameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    // Blank text has no first character to keep, and substr would throw if it were given npos as
    // its start.
    if (first == std::string_view::npos) {
        return {};
    }
    // Both positions are inclusive, hence the + 1: for " 12 " first is 1 and the last is 2, so two
    // characters are kept.
    return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

// A listening TCP socket on 127.0.0.1 and a free port.
int listenOnLoopback(int& port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose a free port; getsockname below fills in which one it was.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 16) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ADD_FAILURE() << "no loopback socket";
        if (fd >= 0) {
            ::close(fd);
        }
        // The port is left untouched here; RawServer takes the negative descriptor as a sign to
        // start no thread.
        return -1;
    }
    port = ntohs(address.sin_port);
    return fd;
}

void addExtension(X509* certificate, int nid, const char* value)
{
    // The certificate is both issuer and subject, since it signs itself. The context is what lets
    // the value "hash" be worked out from the certificate's own key.
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    ASSERT_NE(extension, nullptr);
    // The certificate stores a copy, at the end of its list (-1), so the extension made here still
    // has to be freed.
    X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
}

// Owns both objects. The free functions accept null, so a pair that was only half made is released
// too. It is passed by reference, because a copy would free the same objects again.
struct KeyAndCertificate {
    EVP_PKEY* key = nullptr;
    X509* certificate = nullptr;
    ~KeyAndCertificate()
    {
        X509_free(certificate);
        EVP_PKEY_free(key);
    }
};

// A self-signed certificate for 127.0.0.1 and localhost, valid for a day.
void makeSelfSigned(KeyAndCertificate& made)
{
    made.key = EVP_EC_gen("P-256");
    made.certificate = X509_new();
    ASSERT_TRUE(made.key && made.certificate);
    X509* certificate = made.certificate;
    // Versions are counted from zero: 2 means X.509 v3, which the extensions below require.
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
    // The validity starts an hour in the past, so that a clock slightly behind still accepts the
    // certificate.
    X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 24 * 3600);
    // The key has to be set before the extensions, as the subject key identifier is a hash of it.
    X509_set_pubkey(certificate, made.key);
    X509_NAME* name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(certificate, name);
    addExtension(certificate, NID_basic_constraints, "critical,CA:TRUE");
    addExtension(certificate, NID_subject_key_identifier, "hash");
    addExtension(certificate, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    // Signing comes last because the signature covers every field set above; it returns the
    // signature's size, or 0 on failure.
    ASSERT_GT(X509_sign(certificate, made.key, EVP_sha256()), 0);
}

} // namespace

// Marks the arrival before blocking, so a test that sees entered() knows the handler has been
// reached. The predicate lets a caller straight through a gate that is already open and sends a
// spurious wake-up back to waiting. Once the bound has passed it returns even though the gate is
// still closed.
void Gate::wait()
{
    entered_ = true;
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, kGateBound, [&] { return open_; });
}

// Releases every waiter at once. A gate does not close again, so opening it twice does no harm.
void Gate::open()
{
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
}

LoopbackServer::LoopbackServer() : LoopbackServer(std::make_unique<httplib::Server>(), false) {}

LoopbackServer::LoopbackServer(std::unique_ptr<httplib::Server> server, bool secure)
    : server_(std::move(server)), secure_(secure)
{
    // One request per connection, so that stopping never waits for an idle keep-alive.
    server_->set_keep_alive_max_count(1);
}

std::unique_ptr<LoopbackServer> LoopbackServer::tls(const std::filesystem::path& certificateFile)
{
    KeyAndCertificate made;
    makeSelfSigned(made);
    if (FILE* file = std::fopen(certificateFile.c_str(), "w")) {
        PEM_write_X509(file, made.certificate);
        std::fclose(file);
    } else {
        ADD_FAILURE() << "cannot write " << certificateFile;
    }
    // The server takes its own references to the key and the certificate.
    return std::unique_ptr<LoopbackServer>(
        new LoopbackServer(std::make_unique<httplib::SSLServer>(made.certificate, made.key), true));
}

// The gates are opened first, because a handler still blocked in wait() would hold up the join
// until its bound ran out. A server that was never started has no thread to join and skips the
// rest.
LoopbackServer::~LoopbackServer()
{
    {
        std::lock_guard lock(gatesMutex_);
        for (auto& gate : gates_) {
            gate->open();
        }
    }
    if (thread_.joinable()) {
        // stop() only reaches a server that has begun listening.
        const auto bound = std::chrono::steady_clock::now() + kRealTimeBoundDuration;
        while (!server_->is_running() && std::chrono::steady_clock::now() < bound) {
            std::this_thread::yield();
        }
        server_->stop();
        thread_.join();
    }
}

httplib::Server& LoopbackServer::routes()
{
    return *server_;
}

std::shared_ptr<Gate> LoopbackServer::makeGate()
{
    // The list keeps a share of each gate, so the destructor can open one that the test has
    // already let go of.
    std::lock_guard lock(gatesMutex_);
    return gates_.emplace_back(std::make_shared<Gate>());
}

void LoopbackServer::start()
{
    port_ = server_->bind_to_any_port("127.0.0.1");
    // Without a port no thread is started, and the destructor then has nothing to stop.
    ASSERT_GT(port_, 0);
    // Bound and listening already: requests wait in the backlog until the loop accepts them.
    thread_ = std::thread([this] { server_->listen_after_bind(); });
}

// Valid only after start(), as the port is 0 until then. The path brings its own leading slash.
std::string LoopbackServer::url(std::string_view path) const
{
    return std::string(secure_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

RawServer::RawServer(Behaviour behaviour, std::string answer, std::string repeated)
    : behaviour_(behaviour), answer_(std::move(answer)), repeated_(std::move(repeated))
{
    listener_ = listenOnLoopback(port_);
    if (listener_ >= 0) {
        thread_ = std::thread([this] { serve(); });
    }
}

// stopping_ is set before the sockets are shut down, so the woken thread neither accepts again nor
// takes the shutdown for the client hanging up. The listener is closed only after the join, when
// the thread can no longer use its number.
RawServer::~RawServer()
{
    stopping_ = true;
    if (listener_ >= 0) {
        ::shutdown(listener_, SHUT_RDWR); // wakes accept()
    }
    if (const int connection = connection_.load(); connection >= 0) {
        ::shutdown(connection, SHUT_RDWR); // wakes a read
    }
    if (thread_.joinable()) {
        thread_.join();
    }
    if (listener_ >= 0) {
        ::close(listener_);
    }
}

void RawServer::serve()
{
    while (!stopping_) {
        const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) {
            return;
        }
        // Published for the destructor, which shuts this socket down if the thread is blocked on
        // it.
        connection_ = connection;
        std::string received;
        char buffer[4096];
        std::size_t wanted = std::string::npos; // head + body, once the head is in
        // npos is larger than any size received, so reading goes on until the end of the head sets
        // a real target.
        while (received.size() < wanted) {
            const ssize_t count = ::recv(connection, buffer, sizeof buffer, 0);
            if (count <= 0) {
                break;
            }
            received.append(buffer, static_cast<std::size_t>(count));
            // The whole text is searched each time, since the blank line may be split between two
            // reads.
            const auto headEnd = received.find("\r\n\r\n");
            if (wanted == std::string::npos && headEnd != std::string::npos) {
                // A head ending at offset 80 with a Content-Length of 5 makes 80 + 4 + 5 = 89
                // bytes. The other behaviours stop at 84 and do not wait for a body.
                wanted = headEnd + 4;
                if (behaviour_ == Behaviour::answer) {
                    // The + 2 keeps the line break of the last header, without which headerIn
                    // would not count that line as complete.
                    if (auto length = headerIn(received.substr(0, headEnd + 2), "Content-Length")) {
                        wanted += std::stoul(*length);
                    }
                }
            }
        }
        {
            // Recorded before anything is answered, so a test that holds the response also finds
            // the request. A request cut short is recorded as far as it came.
            std::lock_guard lock(mutex_);
            requests_.push_back(received);
        }
        switch (behaviour_) {
        case Behaviour::answer:
            ::send(connection, answer_.data(), answer_.size(), MSG_NOSIGNAL);
            break;
        case Behaviour::closeWithoutAnswer:
            break;
        case Behaviour::repeatUntilClientCloses:
            // MSG_NOSIGNAL makes a write to a closed connection fail with an error rather than
            // raise SIGPIPE, which would end the test process.
            if (::send(connection, answer_.data(), answer_.size(), MSG_NOSIGNAL) < 0) {
                break;
            }
            while (!stopping_ && ::send(connection, repeated_.data(), repeated_.size(), MSG_NOSIGNAL) >= 0) {
            }
            // A failed send means that the client has gone, unless the destructor's own shutdown
            // caused it.
            if (!stopping_) {
                clientClosed_ = true;
            }
            break;
        case Behaviour::holdUntilClientCloses:
            while (!stopping_ && ::recv(connection, buffer, sizeof buffer, 0) > 0) {
            }
            if (!stopping_) {
                clientClosed_ = true;
            }
            break;
        }
        // Withdrawn before the close, since afterwards the number may belong to another
        // descriptor.
        connection_ = -1;
        ::close(connection);
    }
}

std::string RawServer::url(std::string_view path) const
{
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

std::vector<std::string> RawServer::requests() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

EndlessGzip endlessGzip(std::string_view type, std::string_view text)
{
    std::string plain;
    // Only whole repeats are added: a text of 1000 bytes fits 1048 times. The text must not be
    // empty, or the loop would never end.
    while (plain.size() + text.size() <= 1024 * 1024) {
        plain += text;
    }
    // A raw deflate block ended by a full flush depends on nothing before it and is not the
    // last: the same bytes again make the next block, for ever.
    z_stream stream{};
    // Negative window bits ask for raw deflate without a header or trailer; the gzip header
    // travels once, in the head.
    EXPECT_EQ(deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::string block(deflateBound(&stream, plain.size()) + 64, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(plain.data());
    stream.avail_in = static_cast<uInt>(plain.size());
    stream.next_out = reinterpret_cast<Bytef*>(block.data());
    stream.avail_out = static_cast<uInt>(block.size());
    EXPECT_EQ(deflate(&stream, Z_FULL_FLUSH), Z_OK);
    block.resize(std::min<std::size_t>(stream.total_out, block.size()));
    deflateEnd(&stream);
    std::string head = "HTTP/1.1 200 OK\r\nContent-Type: ";
    head += type;
    head += "\r\nContent-Encoding: gzip\r\nConnection: close\r\n\r\n";
    // The length is spelled out because the literal contains zero bytes, at which a plain C string
    // would end.
    head += std::string("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10); // gzip header, no name
    return {head, block};
}

std::optional<HTTPResult> sendAndWait(HTTPRequest request)
{
    // Shared with the completion, which may outlive this call if the wait gives up.
    auto outcome = std::make_shared<std::optional<HTTPResult>>();
    HTTPClient::shared().send(std::move(request), [outcome](HTTPResult result) { *outcome = std::move(result); });
    // A failed EXPECT does not return, so a late outcome comes back to the caller as nullopt.
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return outcome->has_value(); }, kWait)) << "no outcome in time";
    return *outcome;
}

HTTPResponse responseOf(const std::optional<HTTPResult>& result)
{
    if (!result) {
        ADD_FAILURE() << "no outcome";
        return {};
    }
    if (const auto* error = std::get_if<HTTPError>(&*result)) {
        ADD_FAILURE() << "expected a response, got error " << error->code << ": " << error->description;
        return {};
    }
    return std::get<HTTPResponse>(*result);
}

HTTPError errorOf(const std::optional<HTTPResult>& result)
{
    if (!result) {
        ADD_FAILURE() << "no outcome";
        return {};
    }
    if (const auto* response = std::get_if<HTTPResponse>(&*result)) {
        ADD_FAILURE() << "expected an error, got status " << response->statusCode;
        return {};
    }
    return std::get<HTTPError>(*result);
}

std::optional<std::string> headerIn(const std::string& rawRequest, std::string_view name)
{
    std::size_t start = rawRequest.find("\r\n"); // after the request line
    while (start != std::string::npos) {
        start += 2;
        const auto end = rawRequest.find("\r\n", start);
        // An empty line ends the head, so a body that looks like a header is not searched.
        if (end == std::string::npos || end == start) {
            break;
        }
        const std::string_view line(rawRequest.data() + start, end - start);
        if (const auto colon = line.find(':'); colon != std::string_view::npos && sameName(line.substr(0, colon), name)) {
            return trimmed(line.substr(colon + 1));
        }
        start = end;
    }
    return std::nullopt;
}

std::optional<std::string> headerIn(const HTTPHeaders& headers, std::string_view name)
{
    for (const auto& [key, value] : headers) {
        if (sameName(key, name)) {
            return value;
        }
    }
    return std::nullopt;
}

} // namespace net_test
