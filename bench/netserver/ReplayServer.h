#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <thread>

// A bare socket server for the benchmark's reference: it accepts any logon and answers each
// request line it knows with bytes recorded beforehand, one thread and one blocking socket per
// client. What it costs is the floor of any server over the same loopback: reading a line and
// sending bytes, with no database, no checks and no formatting.
class ReplayServer
{
public:
    // replies: the reply bytes of each request line, the line given with its line end.
    explicit ReplayServer(std::map<std::string, std::string> replies);
    ~ReplayServer();
    ReplayServer(const ReplayServer &) = delete;
    ReplayServer &operator=(const ReplayServer &) = delete;

    std::uint16_t port() const { return m_port; }
    // Closes the listening socket and every client, and waits for their threads.
    void stop();

private:
    void acceptLoop();
    void serve(int socket);

    std::map<std::string, std::string> m_replies;
    int m_listener = -1;
    std::uint16_t m_port = 0;
    std::thread m_acceptor;
    std::mutex m_mutex;
    std::list<int> m_sockets;
    std::list<std::thread> m_clients;
    std::atomic<bool> m_stopping{false};
};
