// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/client_address.h"

#include <arpa/inet.h>

#include <cstring>

namespace score_server {

// Both inet_pton and inet_ntop work on a copy, because inet_pton needs a NUL-terminated string;
// text over 64 bytes is refused without being parsed.
std::string canonicalAddress(std::string_view text) {
    if (text.empty() || text.size() > 64) {
        return {};
    }
    const std::string s(text);
    char out[INET6_ADDRSTRLEN] = {};
    in_addr v4{};
    if (inet_pton(AF_INET, s.c_str(), &v4) == 1) {
        return inet_ntop(AF_INET, &v4, out, sizeof out) != nullptr ? out : "";
    }
    in6_addr v6{};
    if (inet_pton(AF_INET6, s.c_str(), &v6) == 1) {
        // An IPv4-mapped address such as ::ffff:a.b.c.d comes out as a.b.c.d, so one IPv4 client
        // gets the same text over an IPv4 socket and over a dual-stack one.
        if (IN6_IS_ADDR_V4MAPPED(&v6)) {
            std::memcpy(&v4, v6.s6_addr + 12, 4);
            return inet_ntop(AF_INET, &v4, out, sizeof out) != nullptr ? out : "";
        }
        return inet_ntop(AF_INET6, &v6, out, sizeof out) != nullptr ? out : "";
    }
    return {};
}

bool TrustedProxies::add(const std::string& address) {
    const std::string canonical = canonicalAddress(address);
    if (canonical.empty()) {
        return false;
    }
    addresses_.insert(canonical);
    return true;
}

std::string TrustedProxies::client(const std::string& peer, std::string_view forwardedFor) const {
    // The peer is compared in canonical form because add() keeps only canonical forms.
    if (addresses_.empty() || forwardedFor.empty() ||
        addresses_.count(canonicalAddress(peer)) == 0) {
        return peer;
    }
    // Only the text after the last comma is read, with spaces and tabs trimmed from both ends: "x,
    // y " gives "y".
    std::string_view last = forwardedFor;
    if (const auto comma = last.rfind(','); comma != std::string_view::npos) {
        last.remove_prefix(comma + 1);
    }
    while (!last.empty() && (last.front() == ' ' || last.front() == '\t')) {
        last.remove_prefix(1);
    }
    while (!last.empty() && (last.back() == ' ' || last.back() == '\t')) {
        last.remove_suffix(1);
    }
    const std::string named = canonicalAddress(last);
    return named.empty() ? peer : named;
}

}  // namespace score_server
