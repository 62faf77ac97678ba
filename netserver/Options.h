#pragma once

#include "netserver/SecretBytes.h"
#include "netserver/Secrets.h"

#include <cstdint>
#include <string>

// The command line and environment settings of the server program.
struct Options
{
    std::string listenAddress = "127.0.0.1";
    std::uint16_t port = 51007;
    std::string databasePath = "netserver.db";
    bool demo = false;
    int tickSeconds = 5; // 0: the demo does not move on
    int ioTimeoutSeconds = 30;
    std::string passwordFile;
    Secrets::HashCost hashCost = Secrets::HashCost::Interactive;
    bool help = false;
};

// Throws std::invalid_argument with a message for the user on a bad argument.
Options parseOptions(int argc, char **argv);
std::string usageText();

// The server password from --password-file, else `fromEnvironment` (the value of
// VASTEL_SERVER_PASSWORD); throws std::runtime_error when neither gives a non-empty password.
SecretBytes readServerPassword(const Options &options, SecretBytes fromEnvironment);
