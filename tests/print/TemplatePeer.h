#pragma once

#include <poll.h>
#include <unistd.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <climits>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/net/LoopbackPorts.h"

namespace tallux::test {

// A raw HTTP peer on 127.0.0.1 for the template download, which opens one
// connection per request: each request's body goes to the script, whose
// text is sent as the answer's body (an empty optional: the connection is
// closed without an answer). After most connections the listener closes,
// so later connections are refused, as by a server that stopped. Every
// wait is bounded.
class TemplatePeer {
public:
    using Script = std::function<std::optional<std::string>(const std::string& body)>;

    explicit TemplatePeer(Script script, int most = INT_MAX) : script_(std::move(script)), most_(most) {
        listener_ = LoopbackListener(8, port_);
        thread_ = std::thread([this] { Serve(); });
    }
    ~TemplatePeer() {
        stopping_ = true;
        if (thread_.joinable()) thread_.join();
        CloseListener();
    }
    TemplatePeer(const TemplatePeer&) = delete;
    TemplatePeer& operator=(const TemplatePeer&) = delete;

    std::uint16_t Port() const { return port_; }
    // The request bodies so far, in order.
    std::vector<std::string> Bodies() {
        std::lock_guard<std::mutex> lock(mutex_);
        return bodies_;
    }

    static std::string Http(const std::string& body) {
        return "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) +
               "\r\n\r\n" + body;
    }

private:
    void Serve() {
        for (int served = 0; served < most_ && !stopping_;) {
            pollfd waiting{listener_, POLLIN, 0};
            if (poll(&waiting, 1, 50) != 1) continue;
            const int connection = ::accept(listener_, nullptr, nullptr);
            if (connection < 0) continue;
            ++served;
            if (served == most_) CloseListener();
            Answer(connection);
            ::close(connection);
        }
    }

    void Answer(int connection) {
        std::string request;
        std::size_t expected = std::string::npos;
        char buffer[4096];
        while (request.size() < expected) {
            pollfd readable{connection, POLLIN, 0};
            if (poll(&readable, 1, 5000) != 1) return;
            const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
            if (n <= 0) return;
            request.append(buffer, static_cast<std::size_t>(n));
            const std::size_t headerEnd = request.find("\r\n\r\n");
            if (headerEnd != std::string::npos && expected == std::string::npos) {
                const std::size_t at = request.find("Content-Length: ");
                const std::size_t length = at < headerEnd ? std::stoul(request.substr(at + 16)) : 0;
                expected = headerEnd + 4 + length;
            }
        }
        const std::string body = request.substr(request.find("\r\n\r\n") + 4);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            bodies_.push_back(body);
        }
        const std::optional<std::string> answer = script_(body);
        if (!answer) return;
        const std::string whole = Http(*answer);
        for (std::size_t sent = 0; sent < whole.size();) {
            const ssize_t n = ::send(connection, whole.data() + sent, whole.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return;
            sent += static_cast<std::size_t>(n);
        }
        ::shutdown(connection, SHUT_WR);
        pollfd drained{connection, POLLIN, 0};
        poll(&drained, 1, 2000);
    }

    void CloseListener() {
        if (listener_ >= 0) ::close(listener_);
        listener_ = -1;
    }

    Script script_;
    int most_;
    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::vector<std::string> bodies_;
    std::thread thread_;
};

// The answer to one template request: "+0\nA\nB\n", the definition (A + 1
// bytes) and the workbook (B bytes).
inline std::string TemplateAnswer(const std::string& definition, const std::string& workbook) {
    return "+0\n" + std::to_string(definition.size() - 1) + "\n" + std::to_string(workbook.size()) + "\n" + definition +
           workbook;
}

}  // namespace tallux::test
