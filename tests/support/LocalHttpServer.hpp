#pragma once
// An HTTP server on 127.0.0.1 for tests of requests that really go out: each
// connection is answered, on a thread of its own, with the reply that
// `answer` gives for the request text (the whole reply: status line, headers
// and body). Serves until destroyed. A request is read whole: its head and
// as many body bytes as its Content-Length says. The reply `kSilence` answers
// nothing: the connection is held open until the server goes.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace test_support {

class LocalHttpServer {
public:
    using Answer = std::function<std::string(const std::string& request)>;

    explicit LocalHttpServer(Answer answer) : answer_(std::move(answer)) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        listen(fd_, 16);
        acceptor_ = std::thread([this] {
            while (true) {
                int client = accept(fd_, nullptr, nullptr);
                if (client < 0) return;
                std::lock_guard lock(mutex_);
                clients_.emplace_back([this, client] { serve(client); });
            }
        });
    }
    ~LocalHttpServer() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        stopped_.notify_all();
        shutdown(fd_, SHUT_RDWR);
        close(fd_);
        acceptor_.join();
        for (auto& c : clients_) c.join();
    }

    std::string url(const std::string& path = "/") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    std::vector<std::string> requests() {
        std::lock_guard lock(mutex_);
        return requests_;
    }

    // How many requests have been answered so far.
    int served() const { return served_; }

    static inline const std::string kSilence = std::string("\0silence", 8);
    // An answer that never replies.
    static Answer silent() {
        return [](const std::string&) { return kSilence; };
    }

    static std::string ok(const std::string& body) { return reply(200, body); }
    static std::string reply(int status, const std::string& body) {
        return "HTTP/1.1 " + std::to_string(status) + " Answer\r\nContent-Length: " + std::to_string(body.size()) +
               "\r\nConnection: close\r\n\r\n" + body;
    }
    // An answer that always gives this reply.
    static Answer always(int status, std::string body) {
        return [status, body = std::move(body)](const std::string&) { return reply(status, body); };
    }
    // The body of a request.
    static std::string bodyOf(const std::string& request) {
        auto end = request.find("\r\n\r\n");
        return end == std::string::npos ? "" : request.substr(end + 4);
    }

private:
    void serve(int client) {
        std::string request = readRequest(client);
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(request);
        }
        std::string reply = answer_(request);
        if (reply == kSilence) {
            std::unique_lock lock(mutex_);
            stopped_.wait(lock, [this] { return stopping_; });
            reply.clear();
        }
        for (std::size_t done = 0; done < reply.size();) {
            ssize_t sent = send(client, reply.data() + done, reply.size() - done, MSG_NOSIGNAL);
            if (sent <= 0) break;
            done += static_cast<std::size_t>(sent);
        }
        close(client);
        ++served_;
    }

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

    Answer answer_;
    int fd_ = -1;
    int port_ = 0;
    std::thread acceptor_;
    std::mutex mutex_;
    std::vector<std::thread> clients_;
    std::vector<std::string> requests_;
    std::atomic<int> served_{0};
    bool stopping_ = false;
    std::condition_variable stopped_;
};

}  // namespace test_support
