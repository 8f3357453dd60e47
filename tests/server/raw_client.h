// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A bare TCP client of a server on 127.0.0.1 for the transport's tests: sends exact bytes and
// reads the answers one by one, every wait bounded.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace score_testing {

// One answer as read off the connection.
struct RawAnswer {
    int status = 0;
    std::string head;  // the status line and the fields
    std::string body;
};

class RawConnection {
  public:
    explicit RawConnection(int port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd_ >= 0 &&
            ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~RawConnection() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return fd_ >= 0; }
    int fd() const { return fd_; }

    // Sends every byte, or as many as the server takes before closing; false if not all.
    bool send(const std::string& bytes) {
        std::size_t sent = 0;
        while (fd_ >= 0 && sent < bytes.size()) {
            const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) {
                return false;
            }
            sent += static_cast<std::size_t>(n);
        }
        return fd_ >= 0;
    }

    // The next answer, or nothing when the connection closes (or nothing comes) first.
    std::optional<RawAnswer> answer(std::chrono::milliseconds within = std::chrono::seconds(10)) {
        const auto deadline = std::chrono::steady_clock::now() + within;
        for (;;) {
            const std::size_t end = in_.find("\r\n\r\n");
            if (end != std::string::npos) {
                RawAnswer a;
                a.head = in_.substr(0, end + 2);
                const std::size_t field = a.head.find("Content-Length: ");
                const std::size_t length =
                    field == std::string::npos ? 0 : std::stoul(a.head.substr(field + 16, 12));
                if (in_.size() >= end + 4 + length) {
                    a.body = in_.substr(end + 4, length);
                    a.status = a.head.rfind("HTTP/1.", 0) == 0 ? std::stoi(a.head.substr(9, 3)) : 0;
                    in_.erase(0, end + 4 + length);
                    return a;
                }
            }
            if (!fill(deadline)) {
                return std::nullopt;
            }
        }
    }

    // Whether the server closes the connection (with no more answer) within the time.
    bool closedWithin(std::chrono::milliseconds within) {
        const auto deadline = std::chrono::steady_clock::now() + within;
        while (fill(deadline)) {
        }
        return closed_;
    }

  private:
    // Reads what comes until the deadline; false once closed or past the deadline.
    bool fill(std::chrono::steady_clock::time_point deadline) {
        if (fd_ < 0 || closed_) {
            return false;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) {
            return false;
        }
        char buffer[8192];
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        if (n <= 0) {
            closed_ = true;
            return false;
        }
        in_.append(buffer, static_cast<std::size_t>(n));
        return true;
    }

    int fd_ = -1;
    bool closed_ = false;
    std::string in_;
};

}  // namespace score_testing
