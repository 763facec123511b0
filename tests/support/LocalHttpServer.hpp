#pragma once
// A small HTTP server on 127.0.0.1 for tests whose requests really go out: it
// answers the first `count` requests (one by default) with the status and body
// given and keeps each whole request (head and body) for the test to read.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class LocalHttpServer {
public:
    explicit LocalHttpServer(int status = 200, std::string body = "ok", int count = 1) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        listen(fd_, 4);
        thread_ = std::thread([this, status, count, body = std::move(body)] {
            for (int i = 0; i < count; ++i) {
                int client = accept(fd_, nullptr, nullptr);
                if (client < 0) return;
                requests_.push_back(readRequest(client));
                std::string reply = "HTTP/1.1 " + std::to_string(status) + " Answer\r\nContent-Length: " +
                                    std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
                send(client, reply.data(), reply.size(), 0);
                close(client);
                ++served_;
            }
        });
    }
    ~LocalHttpServer() {
        shutdown(fd_, SHUT_RDWR);
        close(fd_);
        if (thread_.joinable()) thread_.join();
    }
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    // The server's address with this path ("/probe").
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    // The first request received (waits for the server to finish answering all).
    std::string request() {
        if (thread_.joinable()) thread_.join();
        return requests_.empty() ? "" : requests_.front();
    }
    // How many requests have been answered so far.
    int served() const { return served_; }
    // Its body alone.
    std::string body() {
        std::string r = request();
        auto end = r.find("\r\n\r\n");
        return end == std::string::npos ? "" : r.substr(end + 4);
    }

private:
    // Reads the head, then as many body bytes as its Content-Length says.
    static std::string readRequest(int client) {
        std::string r;
        char buf[4096];
        for (;;) {
            auto end = r.find("\r\n\r\n");
            if (end != std::string::npos) {
                std::size_t length = 0;
                auto at = r.find("Content-Length: ");
                if (at != std::string::npos && at < end) length = std::strtoul(r.c_str() + at + 16, nullptr, 10);
                if (r.size() >= end + 4 + length) return r;
            }
            ssize_t n = recv(client, buf, sizeof buf, 0);
            if (n <= 0) return r;
            r.append(buf, static_cast<std::size_t>(n));
        }
    }

    int fd_;
    int port_ = 0;
    std::thread thread_;
    std::vector<std::string> requests_;
    std::atomic<int> served_{0};
};

}  // namespace testsupport
