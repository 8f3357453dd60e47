// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A hostile HTTP server on 127.0.0.1, made of plain sockets so that it can answer what no
// well-behaved server library would send: a body cut short of its Content-Length, a redirect
// without a Location, any status line at all.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>

namespace testing_support {

// For each connection, reads the request head and sends the bytes given for the request's path
// exactly as they stand (a 404 for any other path), then ends its side of the connection:
// whatever the answer promised and did not hold is cut off there. Serves from its own thread
// for the life of the object, at most kMaxConnections connections, each bounded in time.
class CannedHttpServer {
  public:
    static constexpr int kMaxConnections = 64;

    explicit CannedHttpServer(std::map<std::string, std::string> replies)
        : replies_(std::move(replies)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof addr;
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), length) != 0 ||
            ::listen(listener_, 16) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &length) != 0) {
            if (listener_ >= 0) {
                ::close(listener_);
            }
            throw std::runtime_error("no listening socket on 127.0.0.1");
        }
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~CannedHttpServer() {
        stop_ = true;
        thread_.join();
        ::close(listener_);
    }
    CannedHttpServer(const CannedHttpServer&) = delete;
    CannedHttpServer& operator=(const CannedHttpServer&) = delete;

    int port() const { return port_; }
    std::string address(const std::string& path = "/") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

  private:
    void serve() {
        for (int served = 0; served < kMaxConnections && !stop_;) {
            pollfd waiting{listener_, POLLIN, 0};
            if (::poll(&waiting, 1, 50) <= 0) {
                continue;
            }
            const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0) {
                continue;
            }
            ++served;
            answer(connection);
            ::close(connection);
        }
    }

    void answer(int connection) const {
        const timeval second{1, 0};
        ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &second, sizeof second);
        ::setsockopt(connection, SOL_SOCKET, SO_SNDTIMEO, &second, sizeof second);
        std::string head;
        char buffer[1024];
        while (head.find("\r\n\r\n") == std::string::npos && head.size() < 16 * 1024) {
            const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
            if (got <= 0) {
                return;
            }
            head.append(buffer, static_cast<std::size_t>(got));
        }
        // "GET <path> HTTP/1.1"
        const std::size_t pathStart = head.find(' ') + 1;
        const std::string path = head.substr(pathStart, head.find(' ', pathStart) - pathStart);
        const auto reply = replies_.find(path);
        const std::string bytes = reply != replies_.end()
                                      ? reply->second
                                      : "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n"
                                        "Connection: close\r\n\r\n";
        for (std::size_t sent = 0; sent < bytes.size();) {
            const ssize_t put =
                ::send(connection, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (put <= 0) {
                return;
            }
            sent += static_cast<std::size_t>(put);
        }
        // End this side, then let the client close first (within a bound), so that what was
        // sent is not lost to a reset.
        ::shutdown(connection, SHUT_WR);
        pollfd closing{connection, POLLIN, 0};
        for (int reads = 0; reads < 64 && ::poll(&closing, 1, 200) > 0 &&
                            ::recv(connection, buffer, sizeof buffer, 0) > 0;
             ++reads) {
        }
    }

    std::map<std::string, std::string> replies_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace testing_support
