// SPDX-License-Identifier: GPL-3.0-or-later
// The request reader on Boost.Beast's HTTP/1 parser, which keeps no field: only the target and
// the two fields the server reads are copied out, the fields are counted and the body is skipped.
#include "server/request_reader.h"

#include <boost/beast/http/basic_parser.hpp>
#include <boost/beast/core/string.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/field.hpp>
#include <optional>

namespace score_server {

namespace http = boost::beast::http;
using boost::beast::error_code;
using boost::beast::string_view;

// Holds Beast's parser in an optional so that start() can emplace a fresh one for each request.
// Nothing parsed for an earlier request carries over into the next.
class RequestReader::Parser {
  public:
    explicit Parser(RequestReader& reader) : reader_(reader) { start(); }

    void start() {
        parser_.emplace(reader_);
        // Beast's own header bound matches the reader's. read() also counts the header bytes
        // itself, so the block is refused even in cases Beast does not bound.
        parser_->header_limit(static_cast<std::uint32_t>(kMaxHeaderBytes));
        parser_->body_limit(kMaxBodyBytes);
    }

    // Beast's parser with callbacks into the reader.
    class Callbacks : public http::basic_parser<true> {
      public:
        explicit Callbacks(RequestReader& reader) : reader_(reader) {}

      private:
        // The status is stored before the error is set. read() keeps the first refusal, so a
        // 2049-byte target answers 414 rather than the 400 that bad_target would otherwise map to.
        void on_request_impl(http::verb method, string_view, string_view target, int version,
                             error_code& ec) override {
            if (target.size() > kMaxTargetBytes) {
                reader_.refusal_ = 414;
                ec = http::error::bad_target;
                return;
            }
            // Any method but GET and HEAD becomes Other; the server answers it 404.
            reader_.method_ = method == http::verb::get    ? Method::Get
                              : method == http::verb::head ? Method::Head
                                                           : Method::Other;
            reader_.target_.assign(target.data(), target.size());
            reader_.version_ = version;
        }
        void on_response_impl(int, string_view, int, error_code&) override {}
        void on_field_impl(http::field field, string_view name, string_view value,
                           error_code& ec) override {
            // Fields are counted before they are looked at, so the 65th field of any kind refuses
            // the request with 431.
            if (++reader_.fields_ > kMaxHeaderFields) {
                reader_.refusal_ = 431;
                ec = http::error::header_limit;
                return;
            }
            // A repeated Accept-Language field replaces the earlier one, so the last one wins.
            // X-Forwarded-For is matched by name, and only when Beast reports the field as
            // unknown; the length test spares the case-insensitive compare.
            if (field == http::field::accept_language) {
                reader_.acceptLanguage_.assign(value.data(), value.size());
            } else if (field == http::field::unknown && name.size() == 15 &&
                       boost::beast::iequals(name, "X-Forwarded-For")) {
                // Repeated fields are joined: "a" and then "b" give "a, b".
                if (!reader_.forwardedFor_.empty()) {
                    reader_.forwardedFor_ += ", ";
                }
                reader_.forwardedFor_.append(value.data(), value.size());
            }
        }
        void on_header_impl(error_code&) override {}
        void on_body_init_impl(const boost::optional<std::uint64_t>&, error_code&) override {}
        // Body bytes are reported as consumed and dropped. Beast still applies body_limit, whose
        // error read() turns into 413.
        std::size_t on_body_impl(string_view body, error_code&) override { return body.size(); }
        void on_chunk_header_impl(std::uint64_t, string_view, error_code&) override {}
        std::size_t on_chunk_body_impl(std::uint64_t, string_view body, error_code&) override {
            return body.size();
        }
        void on_finish_impl(error_code&) override {}

        RequestReader& reader_;
    };

    std::optional<Callbacks> parser_;
    RequestReader& reader_;
};

// Parser keeps a reference to this reader, so the reader cannot be copied.
RequestReader::RequestReader() : parser_(std::make_unique<Parser>(*this)) {}

RequestReader::~RequestReader() = default;

std::size_t RequestReader::read(std::string_view bytes) {
    // Once Complete or Refused, nothing is taken until next().
    if (state_ != State::Reading || bytes.empty()) {
        return 0;
    }
    started_ = true;
    auto& parser = *parser_->parser_;
    std::size_t taken = 0;
    // Keeps a status already set by a callback, so a 414 or 431 given there survives the error
    // mapping below.
    const auto refuse = [this](int status) {
        if (refusal_ == 0) {
            refusal_ = status;
        }
        state_ = State::Refused;
    };
    while (taken < bytes.size() && !parser.is_done()) {
        // Taken before put() so that bytes which finish the header still count toward the header
        // block.
        const bool inHeader = !parser.is_header_done();
        error_code ec;
        const std::size_t n =
            parser.put(boost::asio::const_buffer(bytes.data() + taken, bytes.size() - taken), ec);
        taken += n;
        if (inHeader) {
            // Beast hands over the fields as they come, and bounds only those it has not: the
            // whole block is bounded here. Before the request line is read, it is the line
            // that does not fit: its target is too long.
            headerBytes_ += n;
            // Untaken bytes of an unfinished header are counted as header too. For example, 8000
            // bytes taken plus 300 waiting make 8300, which is over 8192, so the request is
            // refused now (431 once a target was read) instead of waiting for more.
            const std::size_t waiting = parser.is_header_done() ? 0 : bytes.size() - taken;
            if (headerBytes_ + waiting > kMaxHeaderBytes) {
                refuse(target_.empty() ? 414 : 431);
                return taken;
            }
        }
        // need_more with nothing taken means the parser wants more than is offered. The caller
        // offers these bytes again with the next ones; if some were taken, the rest is fed at
        // once.
        if (ec == http::error::need_more) {
            if (n == 0) {
                break;
            }
            continue;
        }
        if (ec) {
            // Header-limit errors before any target was read mean the request line itself did not
            // fit, so they answer 414.
            refuse(ec == http::error::body_limit     ? 413
                   : ec == http::error::header_limit ? (target_.empty() ? 414 : 431)
                                                     : 400);
            return taken;
        }
        // No progress without an error: stop rather than loop.
        if (n == 0) {
            break;
        }
    }
    // keep_alive() follows the version and the Connection field, as the header describes.
    if (parser.is_done()) {
        keepAlive_ = parser.keep_alive();
        state_ = State::Complete;
    }
    return taken;
}

// Clears every field of the finished request and rebuilds the parser; version_ returns to its
// HTTP/1.1 default.
void RequestReader::next() {
    parser_->start();
    state_ = State::Reading;
    started_ = false;
    refusal_ = 0;
    method_ = Method::Other;
    target_.clear();
    acceptLanguage_.clear();
    forwardedFor_.clear();
    keepAlive_ = false;
    version_ = 11;
    fields_ = 0;
    headerBytes_ = 0;
}

}  // namespace score_server
