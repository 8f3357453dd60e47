#include "server/score_http_server.h"

#include <httplib.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "online/query_parsing.h"

namespace score_server {

struct ScoreHttpServer::Impl {
    explicit Impl(ScoreService& s) : service(s) {}

    ScoreService& service;
    httplib::Server http;
    int listener = -1;  // the listening socket, once bound
    std::atomic<bool> serving{false};
    std::atomic<bool> stopRequested{false};
    std::mutex stopping;
};

namespace {

void answer(httplib::Response& res, const HttpAnswer& a) {
    res.status = a.status;
    res.set_content(a.body, a.contentType);
}

}  // namespace

ScoreHttpServer::ScoreHttpServer(ScoreService& service) : impl_(std::make_unique<Impl>(service)) {
    httplib::Server& http = impl_->http;
    // Address reuse for a quick restart, but no port sharing: a second server on the same port
    // must fail to start rather than take half of the requests.
    http.set_socket_options([this](socket_t sock) {
        const int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        impl_->listener = sock;
    });
    // Answers are small and written in pieces: without this, each waits for the client's
    // delayed acknowledgement (tens of milliseconds).
    http.set_tcp_nodelay(true);
    // A worker stays with a kept-alive connection while its client sends requests: with fewer
    // workers than clients, whole connections wait for a free one.
    http.new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
    http.set_payload_max_length(kMaxBodyBytes);
    http.set_read_timeout(5, 0);
    http.set_write_timeout(5, 0);
    http.set_keep_alive_max_count(20);
    http.set_keep_alive_timeout(5);
    http.set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
        if (req.target.size() > kMaxTargetBytes) {
            res.status = 414;
            res.set_content("Request too long.\n", "text/plain; charset=utf-8");
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    http.Get(R"(/upload_score\.php)", [this](const httplib::Request& req, httplib::Response& res) {
        answer(res, impl_->service.upload(queryOf(req.target), req.remote_addr));
    });
    http.Get(R"(/thehighscore\.php)", [this](const httplib::Request& req, httplib::Response& res) {
        answer(res, impl_->service.list(queryOf(req.target)));
    });
    http.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (res.body.empty()) {
            res.set_content(std::to_string(res.status) + "\n", "text/plain; charset=utf-8");
        }
    });
}

ScoreHttpServer::~ScoreHttpServer() {
    stop();
}

int ScoreHttpServer::bind(const std::string& address, int port) {
    const int bound = port == 0 ? impl_->http.bind_to_any_port(address)
                                : (impl_->http.bind_to_port(address, port) ? port : -1);
    // The library listens with a queue of 5 connections; under many clients at once the ones
    // beyond it are dropped and wait for their retry (1 s, 3 s, 7 s). Listening again on the
    // same socket sets the larger queue.
    if (bound > 0 && impl_->listener >= 0) {
        ::listen(impl_->listener, kListenBacklog);
    }
    return bound;
}

bool ScoreHttpServer::run() {
    impl_->serving = true;
    if (impl_->stopRequested) {
        impl_->serving = false;
        return true;
    }
    const bool ok = impl_->http.listen_after_bind();
    impl_->serving = false;
    return ok;
}

void ScoreHttpServer::stop() {
    // The library's stop() only acts once its loop runs, and must be called only once then:
    // wait for the loop to start when run() has been entered, stop it once, and wait for run()
    // to leave.
    const std::lock_guard lock(impl_->stopping);
    impl_->stopRequested = true;
    bool stopped = false;
    while (impl_->serving) {
        if (!stopped && impl_->http.is_running()) {
            impl_->http.stop();
            stopped = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

bool ScoreHttpServer::isRunning() const {
    return impl_->http.is_running();
}

}  // namespace score_server
