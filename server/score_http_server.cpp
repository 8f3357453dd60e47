// SPDX-License-Identifier: GPL-3.0-or-later
// The score server's HTTP transport on Boost.Asio: a listening socket on the first worker, which
// hands each connection to the workers in turn; each worker runs an io_context on a thread of
// its own and owns its connections, so a connection is only ever touched by one thread.
#include "server/score_http_server.h"

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <cstring>
#include <list>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "online/query_parsing.h"
#include "server/class_page.h"

namespace score_server {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;
using boost::system::error_code;

namespace {

// Deadlines are checked only at this pace, so one may act up to 250 ms after it passes.
constexpr auto kSweepEvery = std::chrono::milliseconds(250);
constexpr auto kDrainFor = std::chrono::seconds(2);  // reading what follows a refusal
constexpr std::size_t kDrainBytes = 256 * 1024;      // at most, before closing anyway
constexpr std::size_t kFirstBuffer = 2048;           // a connection's first input buffer
// The input buffer grows by doubling: 2048, 4096, 8192, then 16384, where it stops.
constexpr std::size_t kLargestBuffer = 16 * 1024;    // more than one request's bounds
constexpr std::size_t kReservedFiles = 64;           // the database, the listener, the rest
constexpr auto kAcceptRetry = std::chrono::milliseconds(100);

// Any status not listed gets the reason "Error".
const char* reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 400:
            return "Bad Request";
        case 404:
            return "Not Found";
        case 408:
            return "Request Timeout";
        case 413:
            return "Payload Too Large";
        case 414:
            return "URI Too Long";
        case 429:
            return "Too Many Requests";
        case 431:
            return "Request Header Fields Too Large";
        case 500:
            return "Internal Server Error";
        case 503:
            return "Service Unavailable";
        default:
            return "Error";
    }
}

// The body is the bare status and a newline, such as "404\n"; 414 gets a sentence instead.
HttpAnswer plainAnswer(int status) {
    if (status == 414) {
        return {414, "text/plain; charset=utf-8", "Request too long.\n"};
    }
    return {status, "text/plain; charset=utf-8", std::to_string(status) + "\n"};
}

// Falls back to 1024 when the limit cannot be read or has no bound.
std::size_t openFileLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return 1024;
    }
    return static_cast<std::size_t>(limit.rlim_cur);
}

class Connection;

// What the workers share.
struct Shared {
    // The service and the limits are given at construction. The proxies and class pages are set
    // later through the server, and maxConnections by Impl's constructor.
    Shared(ScoreService& s, const ScoreHttpServer::Limits& l) : service(s), limits(l) {}

    ScoreService& service;
    const ScoreHttpServer::Limits limits;
    TrustedProxies trustedProxies;
    // Null until serveClassPages(); handle() then skips class pages entirely.
    ClassPages* classPages = nullptr;
    std::size_t maxConnections = 0;
    // Counts the open connections of all workers together. It is atomic because each worker
    // changes it from its own thread.
    std::atomic<std::size_t> open{0};
};

// One thread's share of the connections.
struct Worker {
    explicit Worker(Shared& s) : server(s) {}

    Shared& server;
    // Every open connection, the one longest without a whole request first. Declared before
    // the io_context: the connections its handlers hold leave this list as they go.
    std::list<Connection*> connections;
    // Concurrency hint 1: only this worker's thread runs it.
    asio::io_context ioc{1};
    asio::steady_timer sweep{ioc};
    // Set by stop(). Once set, adopt() takes no new sockets and no answer keeps its connection
    // alive.
    bool stopping = false;
    std::thread thread;

    void adopt(tcp::socket socket);
    void armSweep();
    void stop();
};

}  // namespace

struct ScoreHttpServer::Impl {
    Impl(ScoreService& s, const Limits& limits) : shared(s, limits) {
        // Between 1 and 4 threads. A hardware count of 0, meaning unknown, gives 1.
        const std::size_t threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
        for (std::size_t i = 0; i < threads; ++i) {
            workers.push_back(std::make_unique<Worker>(shared));
        }
        const std::size_t files = openFileLimit();
        // An explicit limit wins. Otherwise the file limit less 64 is used, so 1024 files give 960
        // connections; at 80 files or fewer the floor is 16.
        shared.maxConnections = limits.maxConnections > 0     ? limits.maxConnections
                                : files > kReservedFiles + 16 ? files - kReservedFiles
                                                              : 16;
    }

    void accept();

    Shared shared;
    std::vector<std::unique_ptr<Worker>> workers;
    std::optional<tcp::acceptor> acceptor;  // on the first worker, once bound
    std::optional<asio::steady_timer> acceptRetry;
    // The worker that receives the next accepted socket, in turn.
    std::size_t nextWorker = 0;
    std::atomic<bool> running{false};
    std::atomic<bool> stopRequested{false};
    std::mutex stopping;
};

namespace {

// One client's connection: reads its requests one after the other, answers them in order.
class Connection : public std::enable_shared_from_this<Connection> {
  public:
    // A new connection joins the end of its worker's list, behind the older ones. If the peer's
    // address cannot be read, it is recorded as "unknown".
    Connection(Worker& worker, tcp::socket socket) : worker_(worker), socket_(std::move(socket)) {
        ++worker_.server.open;
        place_ = worker_.connections.insert(worker_.connections.end(), this);
        error_code ec;
        const tcp::endpoint peer = socket_.remote_endpoint(ec);
        client_ = ec ? std::string("unknown") : peer.address().to_string();
        socket_.set_option(tcp::no_delay(true), ec);
    }
    // Runs when the last handler holding this connection is gone. It removes the list entry, so
    // the list holds only live connections.
    ~Connection() {
        worker_.connections.erase(place_);
        --worker_.server.open;
    }

    void start() {
        requestStart_ = Clock::now();
        readMore();
    }

    // Whether it may be closed to make room: not while an upload is stored or an answer sent.
    bool evictable() const { return phase_ == Phase::Waiting && !closed_; }

    // Acts on a passed deadline.
    void expireIfDue(Clock::time_point now) {
        // A closed connection's deadline is max, so it never acts twice.
        if (closed_ || now < deadline_) {
            return;
        }
        // A partly received request is cancelled so that its reader answers 408. An idle
        // connection, or one writing or draining, is just closed.
        if (phase_ == Phase::Waiting && (reader_.started() || inStart_ != inEnd_)) {
            timedOut_ = true;  // the read ends, and its handler answers 408
            error_code ec;
            socket_.cancel(ec);
        } else {
            close();
        }
    }

    // Ends the connection after what it is doing now; closes it at once when waiting.
    void stopAfterAnswer() {
        // When storing or writing, the flag takes effect in onWritten() or stored(). Those check
        // worker stopping and close without a drain.
        closeAfterWrite_ = true;
        if (phase_ == Phase::Waiting) {
            close();
        }
    }

    // Can be called more than once. Pending handlers then end with an error or see closed_.
    void close() {
        if (closed_) {
            return;
        }
        closed_ = true;
        deadline_ = Clock::time_point::max();
        error_code ec;
        socket_.close(ec);
    }

  private:
    enum class Phase { Waiting, Storing, Writing, Draining };

    // Before each read, unread input is moved to the front of the buffer, and the buffer grows if
    // it is nearly full.
    void readMore() {
        if (closed_) {
            return;
        }
        if (inStart_ == inEnd_) {
            inStart_ = inEnd_ = 0;
        } else if (inStart_ > 0) {
            std::memmove(in_.data(), in_.data() + inStart_, inEnd_ - inStart_);
            inEnd_ -= inStart_;
            inStart_ = 0;
        }
        // Grows when less than 512 bytes are free. For example, 2048 bytes with 1600 used leave
        // 448 free, so the buffer becomes 4096.
        if (in_.size() - inEnd_ < 512 && in_.size() < kLargestBuffer) {
            in_.resize(in_.empty() ? kFirstBuffer : std::min(in_.size() * 2, kLargestBuffer));
        }
        // With nothing begun, the idle limit applies from now. Otherwise the request deadline
        // counts from when the request's first bytes arrived.
        const bool idle = !reader_.started() && inStart_ == inEnd_;
        const auto& limits = worker_.server.limits;
        deadline_ = idle ? Clock::now() + limits.idleLimit : requestStart_ + limits.requestDeadline;
        // The handler holds a shared_ptr, which keeps the connection alive until the read ends.
        socket_.async_read_some(asio::buffer(in_.data() + inEnd_, in_.size() - inEnd_),
                                [self = shared_from_this()](const error_code& ec, std::size_t n) {
                                    self->onRead(ec, n);
                                });
    }

    void onRead(const error_code& ec, std::size_t n) {
        if (ec) {
            // The error came from the cancel in expireIfDue(). The unread input is dropped, and
            // 408 is sent before closing.
            if (timedOut_ && !closed_) {
                inStart_ = inEnd_ = 0;
                answer(plainAnswer(408), false, false);
                closeAfterWrite_ = true;
                write();
            } else {
                close();
            }
            return;
        }
        timedOut_ = false;
        // On an idle connection the request clock starts when its first bytes arrive, not when
        // reading began.
        if (!reader_.started() && inStart_ == inEnd_) {
            requestStart_ = Clock::now();
        }
        inEnd_ += n;
        process();
    }

    // Reads and answers the whole requests in the input, then writes, reads more or closes.
    void process() {
        // Pipelined requests are read and answered one after another, their answers adding up in
        // out_. The loop pauses for an upload being stored, a pending close, or a lack of input.
        while (phase_ == Phase::Waiting && !closeAfterWrite_ && inStart_ != inEnd_) {
            // The reader returns how many bytes it took; the rest stays in the buffer to be
            // offered again with more.
            inStart_ += reader_.read({in_.data() + inStart_, inEnd_ - inStart_});
            if (reader_.state() == RequestReader::State::Refused) {
                answer(plainAnswer(reader_.refusal()), false, false);
                closeAfterWrite_ = true;
                break;
            }
            if (reader_.state() == RequestReader::State::Reading) {
                break;
            }
            // A whole request: its connection moves to the end of the eviction order.
            worker_.connections.splice(worker_.connections.end(), worker_.connections, place_);
            handle();
            reader_.next();
            requestStart_ = Clock::now();
        }
        // stored() calls process() again once the upload's answer comes.
        if (phase_ == Phase::Storing) {
            return;  // the upload's completion goes on
        }
        // After the write, onWritten() calls process() again for any input still waiting.
        if (!out_.empty()) {
            write();
        } else if (closeAfterWrite_) {
            close();
        } else {
            readMore();
        }
    }

    void handle() {
        const bool keep = reader_.keepAlive() && !worker_.stopping;
        const bool head = reader_.method() == RequestReader::Method::Head;
        version_ = reader_.version();
        if (!keep) {
            closeAfterWrite_ = true;
        }
        const std::string& target = reader_.target();
        // Only the part before '?' chooses the handler; the whole target is passed on for its
        // query.
        const std::string_view path = std::string_view(target).substr(0, target.find('?'));
        if (reader_.method() == RequestReader::Method::Other) {
            answer(plainAnswer(404), keep, head);
        } else if (path == "/thehighscore.php") {
            answer(*worker_.server.service.sharedList(queryOf(target)), keep, head);
        } else if (worker_.server.classPages != nullptr && ClassPages::serves(path)) {
            answer(worker_.server.classPages->answer(path, queryOf(target),
                                                     reader_.acceptLanguage()),
                   keep, head);
        } else if (path == "/upload_score.php") {
            // While storing, the connection has no deadline and cannot be evicted.
            phase_ = Phase::Storing;
            deadline_ = Clock::time_point::max();
            // The work guard keeps the worker's run() from returning while the upload is pending.
            auto work = asio::make_work_guard(worker_.ioc);
            worker_.server.service.upload(
                queryOf(target), worker_.server.trustedProxies.client(client_, reader_.forwardedFor()),
                [self = shared_from_this(), work = std::move(work), keep, head](HttpAnswer a) {
                    // The completion is posted to the worker's io_context. stored() therefore runs
                    // on the thread that owns the connection, whichever thread calls back.
                    asio::post(self->worker_.ioc, [self, a = std::move(a), keep, head] {
                        self->stored(a, keep, head);
                    });
                });
        } else {
            answer(plainAnswer(404), keep, head);
        }
    }

    void stored(const HttpAnswer& a, bool keep, bool head) {
        phase_ = Phase::Waiting;
        // A stop that came during the upload turns keep-alive off and closes after the answer.
        answer(a, keep && !worker_.stopping, head);
        if (worker_.stopping) {
            closeAfterWrite_ = true;
        }
        process();
    }

    // Adds an answer to what is to be written.
    void answer(const HttpAnswer& a, bool keep, bool head) {
        out_ += "HTTP/1.1 ";
        out_ += std::to_string(a.status);
        out_ += ' ';
        out_ += reason(a.status);
        out_ += "\r\nContent-Type: ";
        out_ += a.contentType;
        out_ += "\r\nContent-Length: ";
        out_ += std::to_string(a.body.size());
        // Connection: close when not keeping the connection. HTTP/1.0 needs an explicit
        // keep-alive, and HTTP/1.1 keeps the connection by default.
        out_ += !keep            ? "\r\nConnection: close\r\n\r\n"
                : version_ == 10 ? "\r\nConnection: keep-alive\r\n\r\n"
                                 : "\r\n\r\n";
        // A HEAD answer keeps the full Content-Length but sends no body.
        if (!head) {
            out_ += a.body;
        }
    }

    void write() {
        if (closed_) {
            return;
        }
        phase_ = Phase::Writing;
        deadline_ = Clock::now() + worker_.server.limits.writeDeadline;
        // out_ must stay unchanged until the write completes. process() adds answers only while
        // Waiting, and write() sets Writing.
        asio::async_write(socket_, asio::buffer(out_),
                          [self = shared_from_this()](const error_code& ec, std::size_t) {
                              self->onWritten(ec);
                          });
    }

    void onWritten(const error_code& ec) {
        if (ec || closed_) {
            close();
            return;
        }
        out_.clear();
        phase_ = Phase::Waiting;
        // Unless closing, input that arrived meanwhile is processed.
        if (!closeAfterWrite_) {
            process();
            return;
        }
        // When stopping, the connection closes at once, without a drain.
        if (worker_.stopping) {
            close();
            return;
        }
        // The answer is sent; what the client still sends is read and dropped for a moment, so
        // that closing does not reset the connection before the client has read the answer.
        error_code ignored;
        // Sends FIN so the client sees the end of the answer while any bytes it still sends are
        // read.
        socket_.shutdown(tcp::socket::shutdown_send, ignored);
        phase_ = Phase::Draining;
        deadline_ = Clock::now() + kDrainFor;
        drain();
    }

    // Reads into in_ and overwrites it each time; the data is discarded. The buffer is at least
    // 2048 bytes.
    void drain() {
        if (in_.size() < kFirstBuffer) {
            in_.resize(kFirstBuffer);
        }
        socket_.async_read_some(asio::buffer(in_),
                                [self = shared_from_this()](const error_code& ec, std::size_t n) {
                                    self->drained_ += n;
                                    // Ends at the peer's close or an error, after close(), or past
                                    // 256 KiB. The sweep closes it after 2 seconds otherwise.
                                    if (ec || self->closed_ || self->drained_ > kDrainBytes) {
                                        self->close();
                                    } else {
                                        self->drain();
                                    }
                                });
    }

    Worker& worker_;
    tcp::socket socket_;
    std::list<Connection*>::iterator place_;
    std::string client_;
    RequestReader reader_;
    std::vector<char> in_;
    std::size_t inStart_ = 0;  // the input not read yet: in_[inStart_, inEnd_)
    std::size_t inEnd_ = 0;
    std::string out_;  // the answers to write
    int version_ = 11;
    Phase phase_ = Phase::Waiting;
    Clock::time_point requestStart_;
    Clock::time_point deadline_ = Clock::time_point::max();
    bool timedOut_ = false;
    bool closeAfterWrite_ = false;
    bool closed_ = false;
    std::size_t drained_ = 0;
};

}  // namespace

namespace {

void Worker::adopt(tcp::socket socket) {
    if (stopping) {
        return;
    }
    // open counts every worker's connections, but only this worker's list is searched. The first
    // evictable one there is the one longest without a whole request.
    if (server.open >= server.maxConnections) {
        // Room for this one: close the connection that has gone longest without a request.
        const auto oldest = std::find_if(connections.begin(), connections.end(),
                                         [](Connection* c) { return c->evictable(); });
        if (oldest == connections.end()) {
            return;  // the socket closes as it goes
        }
        (*oldest)->close();
    }
    // make_shared is needed for the shared_from_this() calls in Connection.
    std::make_shared<Connection>(*this, std::move(socket))->start();
}

void Worker::armSweep() {
    sweep.expires_after(kSweepEvery);
    // The timer rearms itself even after a cancel. After stop(), sweeps go on until this worker
    // has no connections, and then run() can return.
    sweep.async_wait([this](const error_code& ec) {
        if (stopping && connections.empty()) {
            return;
        }
        const auto now = Clock::now();
        // A connection may close while this runs: walk a copy.
        const std::vector<Connection*> all(connections.begin(), connections.end());
        // These shared_ptrs keep each connection alive while expireIfDue() may close it.
        std::vector<std::shared_ptr<Connection>> alive;
        alive.reserve(all.size());
        for (Connection* c : all) {
            alive.push_back(c->shared_from_this());
        }
        for (const auto& c : alive) {
            c->expireIfDue(now);
        }
        (void)ec;
        armSweep();
    });
}

void Worker::stop() {
    stopping = true;
    sweep.cancel();
    const std::vector<Connection*> all(connections.begin(), connections.end());
    for (Connection* c : all) {
        // Each connection finishes its current answer or upload first; waiting ones close at once.
        c->shared_from_this()->stopAfterAnswer();
    }
}

}  // namespace

void ScoreHttpServer::Impl::accept() {
    // The socket is accepted onto the chosen worker's io_context, so its handlers run on that
    // worker's thread.
    Worker& target = *workers[nextWorker];
    nextWorker = (nextWorker + 1) % workers.size();
    acceptor->async_accept(target.ioc, [this, &target](const error_code& ec, tcp::socket socket) {
        // A closed acceptor ends the accept loop, which lets the first worker's run() finish.
        if (ec == asio::error::operation_aborted || !acceptor->is_open()) {
            return;
        }
        if (ec) {
            // Out of files or memory for a moment: try again shortly, without spinning.
            acceptRetry->expires_after(kAcceptRetry);
            acceptRetry->async_wait([this](const error_code& e) {
                if (!e && acceptor->is_open()) {
                    accept();
                }
            });
            return;
        }
        // The handler runs on the first worker's thread; adopt() must run on the target's.
        asio::post(target.ioc,
                   [&target, s = std::move(socket)]() mutable { target.adopt(std::move(s)); });
        accept();
    });
}

ScoreHttpServer::ScoreHttpServer(ScoreService& service, const Limits& limits)
    : impl_(std::make_unique<Impl>(service, limits)) {}

ScoreHttpServer::~ScoreHttpServer() {
    stop();
}

// Returns the port actually bound, so port 0 gives the port the system chose, or -1 on any
// failure.
int ScoreHttpServer::bind(const std::string& address, int port) {
    Impl& impl = *impl_;
    if (port < 0 || port > 65535) {
        return -1;
    }
    // An address as digits, or a name such as "localhost".
    error_code ec;
    tcp::endpoint endpoint;
    const auto ip = asio::ip::make_address(address, ec);
    if (!ec) {
        endpoint = tcp::endpoint(ip, static_cast<unsigned short>(port));
    } else {
        // A synchronous resolve, done before run() starts.
        tcp::resolver resolver(impl.workers.front()->ioc);
        const auto found =
            resolver.resolve(address, std::to_string(port),
                             tcp::resolver::passive | tcp::resolver::numeric_service, ec);
        if (ec || found.empty()) {
            return -1;
        }
        // IPv4 first, as the game's address usually is one.
        endpoint = found.begin()->endpoint();
        for (const auto& entry : found) {
            if (entry.endpoint().address().is_v4()) {
                endpoint = entry.endpoint();
                break;
            }
        }
    }
    tcp::acceptor acceptor(impl.workers.front()->ioc);
    acceptor.open(endpoint.protocol(), ec);
    // Address reuse for a quick restart, but no port sharing: a second server on the same port
    // must fail to start rather than take half of the requests.
    if (!ec)
        acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
    if (!ec)
        acceptor.bind(endpoint, ec);
    if (!ec)
        acceptor.listen(kListenBacklog, ec);
    if (ec) {
        return -1;
    }
    // Read back so that a request for port 0 reports the real port.
    const int bound = acceptor.local_endpoint(ec).port();
    if (ec) {
        return -1;
    }
    impl.acceptor.emplace(std::move(acceptor));
    // The retry timer lives on the first worker, beside the acceptor.
    impl.acceptRetry.emplace(impl.workers.front()->ioc);
    return bound;
}

void ScoreHttpServer::trustProxies(const TrustedProxies& proxies) {
    impl_->shared.trustedProxies = proxies;
}

void ScoreHttpServer::serveClassPages(ClassPages& pages) { impl_->shared.classPages = &pages; }

// Blocks until every worker's io_context runs out of work. Returns false only when there is no
// acceptor and no stop has been requested; a stop requested before run() returns true at once.
bool ScoreHttpServer::run() {
    Impl& impl = *impl_;
    if (impl.stopRequested || !impl.acceptor) {
        return impl.stopRequested.load();
    }
    impl.running = true;
    for (auto& w : impl.workers) {
        w->armSweep();
    }
    impl.accept();
    for (std::size_t i = 1; i < impl.workers.size(); ++i) {
        Worker& w = *impl.workers[i];
        // The other workers run on threads of their own; the first runs on the caller's thread.
        w.thread = std::thread([&w] { w.ioc.run(); });
    }
    impl.workers.front()->ioc.run();
    for (std::size_t i = 1; i < impl.workers.size(); ++i) {
        impl.workers[i]->thread.join();
    }
    impl.running = false;
    return true;
}

// The mutex and the exchange let only the first call post the stop. The work is posted so that
// each worker stops its own connections, and the first worker also closes the acceptor, which
// belongs to it.
void ScoreHttpServer::stop() {
    Impl& impl = *impl_;
    const std::lock_guard lock(impl.stopping);
    if (impl.stopRequested.exchange(true)) {
        return;
    }
    for (std::size_t i = 0; i < impl.workers.size(); ++i) {
        Worker& w = *impl.workers[i];
        asio::post(w.ioc, [&impl, &w, first = i == 0] {
            if (first && impl.acceptor) {
                error_code ec;
                impl.acceptor->close(ec);
                impl.acceptRetry->cancel();
            }
            w.stop();
        });
    }
}

bool ScoreHttpServer::isRunning() const {
    return impl_->running && !impl_->stopRequested;
}

std::size_t ScoreHttpServer::maxConnections() const {
    return impl_->shared.maxConnections;
}

// Raises the soft limit to the hard one and ignores a failure. The limit that results is returned.
std::size_t raiseOpenFileLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
    return openFileLimit();
}

}  // namespace score_server
