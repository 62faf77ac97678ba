#include "netserver/Database.h"
#include "netserver/DayNumber.h"
#include "netserver/DemoData.h"
#include "netserver/Options.h"
#include "netserver/SecretSettings.h"
#include "netserver/Secrets.h"
#include "netserver/Server.h"

#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <stdexcept>

namespace {

constexpr size_t minimumPassPhrase = 32;

// Every connection waiting for its logon or in line holds a descriptor: the server takes all
// that the system lets it have.
void raiseDescriptorLimit()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

// Creates the schema, and on --demo fills a database that has no experiments yet with
// secure experiments that passPhrase opens.
void prepareDatabase(const Options &options, const SecretBytes &passPhrase)
{
    Database db(options.databasePath);
    db.createSchema();
    if (!options.demo || db.hasExperiments())
        return;
    if (passPhrase.size() < minimumPassPhrase)
        throw std::runtime_error("--demo needs VASTEL_DEMO_PASSPHRASE of at least 32 characters"
                                 " for its secure experiments");
    const std::string hash = Secrets::hash(passPhrase.view(), options.hashCost);
    DemoData::fill(db, hash, DayNumber::now(), options.tickSeconds);
    std::cerr << "netserver: demo experiments written to " << options.databasePath << "\n";
}

} // namespace

int main(int argc, char **argv)
{
    // Secrets leave the environment before anything else happens.
    SecretSettings secrets = takeSecretSettings(argv);
    Options options;
    try {
        options = parseOptions(argc, argv);
    } catch (const std::invalid_argument &error) {
        std::cerr << "netserver: " << error.what() << "\n\n" << usageText();
        return 2;
    }
    if (options.help) {
        std::cout << usageText();
        return 0;
    }
    if (!Secrets::initialise()) {
        std::cerr << "netserver: libsodium cannot start\n";
        return 1;
    }
    // Signals are taken by the main thread only; the client threads inherit the mask.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    raiseDescriptorLimit();

    try {
        ServerConfig config;
        config.databasePath = options.databasePath;
        config.passwordHash = Secrets::hash(
            readServerPassword(options, std::move(secrets.password)).view(), options.hashCost);
        config.limits.ioTimeoutMs = options.ioTimeoutSeconds * 1000;
        prepareDatabase(options, secrets.demoPassPhrase);
        secrets.demoPassPhrase.clear();

        Server server(config);
        server.start(options.listenAddress, options.port);
        std::cout << "LISTENING " << options.listenAddress << ":" << server.port() << std::endl;

        const bool ticking = options.demo && options.tickSeconds > 0;
        std::optional<Database> demoDb;
        if (ticking)
            demoDb.emplace(options.databasePath);
        for (;;) {
            timespec wait{ticking ? options.tickSeconds : 3600, 0};
            const int got = sigtimedwait(&signals, nullptr, &wait);
            if (got == SIGINT || got == SIGTERM)
                break;
            if (got < 0 && ticking) {
                try {
                    DemoData::advance(*demoDb, DayNumber::now());
                } catch (const std::exception &error) {
                    // A failed step is retried at the next tick; clients keep being served.
                    std::cerr << "netserver: demo step failed: " << error.what() << "\n";
                }
            }
        }
        server.stop();
    } catch (const std::exception &error) {
        std::cerr << "netserver: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
