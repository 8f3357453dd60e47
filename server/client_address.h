// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Who sent a request, for the upload rate limit and the stored games. Behind a reverse proxy
// (or a school's NAT with a proxy) every request comes from the proxy's address; a proxy that
// the server is told to trust names the client in X-Forwarded-For, appending the address it
// got the request from. Only that last address counts: anything before it was written by the
// client and may be made up.

#include <set>
#include <string>
#include <string_view>

namespace score_server {

// The addresses named by --trusted-proxy, in the form the transport gives a peer's address.
class TrustedProxies {
  public:
    TrustedProxies() = default;
    // Returns false (and keeps nothing) when address is not an IPv4 or IPv6 address.
    bool add(const std::string& address);
    bool empty() const { return addresses_.empty(); }

    // The client of a request from peer with the given X-Forwarded-For (empty when none): the
    // last address of the field when peer is trusted and that address is one, else peer.
    std::string client(const std::string& peer, std::string_view forwardedFor) const;

  private:
    std::set<std::string> addresses_;
};

// The address in its usual text form (IPv4 dotted, IPv6 compressed; an IPv4-mapped IPv6 address
// as IPv4), or empty when text is not an address.
std::string canonicalAddress(std::string_view text);

}  // namespace score_server
