// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace score_server {

// Reads one HTTP/1.1 request after another from the bytes of a connection, with the score
// server's bounds:
// - the request line's target at most kMaxTargetBytes (else 414; a request line too long to
//   fit in the header block is refused the same way);
// - the header block, request line included, at most kMaxHeaderBytes, and at most
//   kMaxHeaderFields fields (else 431);
// - a body (which the server never reads) at most kMaxBodyBytes (else 413), skipped;
// - anything else that is not HTTP/1.x: 400.
//
// States: Reading (more bytes are needed), Complete (a whole request is read: method(),
// target() and keepAlive() tell it; next() starts the next one), Refused (refusal() is the
// status to answer, after which the connection must be closed: its bytes cannot be trusted).
// Nothing is kept of a request but its target and the two fields below, so its memory stays
// within the bounds above.
class RequestReader {
  public:
    static constexpr std::size_t kMaxTargetBytes = 2048;
    static constexpr std::size_t kMaxHeaderBytes = 8192;
    static constexpr std::size_t kMaxHeaderFields = 64;
    static constexpr std::size_t kMaxBodyBytes = 1024;

    enum class State { Reading, Complete, Refused };
    enum class Method { Get, Head, Other };

    RequestReader();
    ~RequestReader();
    RequestReader(const RequestReader&) = delete;
    RequestReader& operator=(const RequestReader&) = delete;

    // Reads from bytes, the connection's bytes not taken so far: returns how many it took.
    // While Reading, the bytes not taken must be offered again with those that follow. Takes
    // nothing once Complete or Refused.
    std::size_t read(std::string_view bytes);

    // Forgets the complete request and starts reading the next.
    void next();

    State state() const { return state_; }
    // Whether any byte of the current request was taken.
    bool started() const { return started_; }
    int refusal() const { return refusal_; }

    Method method() const { return method_; }
    const std::string& target() const { return target_; }
    // Whether the client keeps the connection open after the answer (HTTP/1.1 without
    // "Connection: close", HTTP/1.0 with "Connection: keep-alive").
    bool keepAlive() const { return keepAlive_; }
    // 10 for HTTP/1.0, 11 for HTTP/1.1.
    int version() const { return version_; }
    // The request's Accept-Language field, and its X-Forwarded-For fields joined by ", " (each
    // empty when the request has none); both within the header block's bound.
    const std::string& acceptLanguage() const { return acceptLanguage_; }
    const std::string& forwardedFor() const { return forwardedFor_; }

  private:
    class Parser;
    friend class Parser;

    std::unique_ptr<Parser> parser_;
    State state_ = State::Reading;
    bool started_ = false;
    int refusal_ = 0;
    Method method_ = Method::Other;
    std::string target_;
    std::string acceptLanguage_;
    std::string forwardedFor_;
    bool keepAlive_ = false;
    int version_ = 11;
    std::size_t fields_ = 0;
    std::size_t headerBytes_ = 0;  // of the current request's header block, taken so far
};

}  // namespace score_server
