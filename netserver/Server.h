#pragma once

#include "netserver/Connection.h"
#include "netserver/HashSlots.h"
#include "netserver/LogonGate.h"

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

// What the server needs to run; the password is held only as its hash.
struct ServerConfig
{
    std::string databasePath;
    std::string passwordHash;
    ConnectionLimits limits;
    // Clients logged on at once.
    int maxClients = 256;
    // Connections not logged on yet, apart from those.
    LogonBudget logonBudget;
    // Password hashes (logons and pass-phrase checks) that run at once, in all and per
    // client address: each takes 64 MiB and a core.
    int hashSlots = 4;
    int hashesPerAddress = 2;
};

// Listens on one TCP address. Connections wait for their logon on the listening thread, within
// a budget of their own, and then in line for a hash slot; each client whose password check
// begins is served on a thread of its own, so a slow or stalled client holds up nobody else.
// Every client logs on before its first request.
class Server
{
public:
    explicit Server(ServerConfig config);
    ~Server();
    Server(const Server &) = delete;
    Server &operator=(const Server &) = delete;

    // Binds and starts accepting; port 0 takes a free port. Throws std::runtime_error.
    void start(const std::string &address, std::uint16_t port);
    std::uint16_t port() const { return m_port; }
    // How many client connections are open now, logged on or not.
    int clientCount() const;
    // Closes the listening socket and every client connection, and waits for their threads.
    void stop();

private:
    void acceptLoop();
    void acceptWaiting();
    void startSession(ArrivedLogon logon);
    void serve(ArrivedLogon logon);
    void wake();
    // Takes a place among the logged-on clients; false when they are all taken.
    bool takeClientPlace();
    void reapFinished();

    struct Client
    {
        std::thread thread;
        std::atomic<bool> finished{false};
    };

    ServerConfig m_config;
    HashSlots m_slots;
    LogonGate m_gate;
    int m_listener = -1;
    int m_wakePipe[2] = {-1, -1};
    std::uint16_t m_port = 0;
    std::thread m_acceptor;
    mutable std::mutex m_mutex;
    std::set<int> m_sockets; // of the clients served on threads
    int m_loggedOn = 0;
    std::list<std::unique_ptr<Client>> m_clients;
    std::atomic<bool> m_stopping{false};
};
