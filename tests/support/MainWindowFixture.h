#pragma once

#include "app/zel.h"
#include "observer/observer.h"
#include "platform/connection/TcpClient.h"
#include "tests/support/ScriptedServer.h"

#include <memory>

// The main window (never shown, so no connect dialog runs) whose connection talks to a
// scripted server, for suites that use the main window's own commands and status bar.
class MainWindowFixture
{
public:
    MainWindowFixture()
        : zel(std::make_unique<TZelForm>())
    {}
    ~MainWindowFixture()
    {
        for (auto &form : ControlForms)
            form = nullptr;
        zel.reset();
    }

    void connect() { server.startAndConnect(zel->connection()); }

    ScriptedServer server;
    std::unique_ptr<TZelForm> zel;
};
