#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "net/TcpConnection.h"

namespace tallux {

// Where the central server is and which site this installation belongs to.
// Built in: 127.0.0.1:8080 (the local server stand-in) and site "8001";
// a line "server=HOST:PORT" or "site=ID" in tallux.conf in the program
// directory overrides them, and the command line overrides both.
//
// The pre-entry form's remote-area search goes to a service of its own,
// "remote-area=HOST:PORT" (a bare HOST means port 80); without one it goes
// to the central server, wherever that is after every override.
struct ServerSettings {
    std::string host = "127.0.0.1";
    std::uint16_t port = 8080;
    std::string site = "8001";
    std::optional<Endpoint> remoteArea;

    // Applies "HOST:PORT" (or "HOST", keeping the port); false when malformed.
    bool SetServer(std::string_view text);
    // Applies "HOST:PORT" (or "HOST", port 80) to the remote-area service;
    // false (nothing changed) when malformed.
    bool SetRemoteArea(std::string_view text);
    // The remote-area service: its own address, else the central server's.
    Endpoint RemoteAreaService() const;
    // Reads tallux.conf below programDirectory when it exists; unknown lines
    // are ignored. Returns an error text for a malformed value.
    std::optional<std::string> LoadFrom(const std::string& programDirectory);
};

inline constexpr const char* kServerSettingsFile = "tallux.conf";

}  // namespace tallux
