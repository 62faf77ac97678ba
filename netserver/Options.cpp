/*
 * Turns the command line into an Options value, gives the usage text and picks the server
 * password. parseOptions walks argv once, and each option that takes a value consumes the next
 * argument through a small helper. Number options go through readInt, which also enforces each
 * option's range. readServerPassword prefers the first line of --password-file over the
 * environment value it is handed, and keeps the password in SecretBytes throughout.
 */
#include "netserver/Options.h"

#include <algorithm>
#include <charconv>
#include <fcntl.h>
#include <stdexcept>
#include <string_view>
#include <unistd.h>

namespace {

// Accepts the text only when from_chars consumes all of it and the value lies in [low, high]. For
// example, with 0..65535, "80x" stops at 'x' and throws, and "70000" is out of range and throws.
// An empty text fails in from_chars itself.
int readInt(std::string_view name, std::string_view text, int low, int high)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high)
        throw std::invalid_argument(std::string(name) + " expects a number from " +
                                    std::to_string(low) + " to " + std::to_string(high));
    return value;
}

} // namespace

Options parseOptions(int argc, char **argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Steps i onto the value, so the loop's ++i then moves past it and the value is never read
        // as an option. For "--port 8080" at i = 1, this returns argv[2] and leaves i = 2. It
        // throws when the option is the last argument.
        const auto value = [&]() -> std::string_view {
            if (i + 1 >= argc)
                throw std::invalid_argument(std::string(arg) + " expects a value");
            return argv[++i];
        };
        // A repeated option keeps its last value. --help does not stop the parse, so an unknown
        // argument after it still throws.
        if (arg == "--listen")
            options.listenAddress = value();
        else if (arg == "--port")
            options.port = std::uint16_t(readInt(arg, value(), 0, 65535));
        else if (arg == "--db")
            options.databasePath = value();
        else if (arg == "--demo")
            options.demo = true;
        else if (arg == "--tick")
            options.tickSeconds = readInt(arg, value(), 0, 3600);
        else if (arg == "--io-timeout")
            options.ioTimeoutSeconds = readInt(arg, value(), 1, 3600);
        else if (arg == "--password-file")
            options.passwordFile = value();
        else if (arg == "--fast-hash")
            options.hashCost = Secrets::HashCost::Minimum;
        else if (arg == "--help" || arg == "-h")
            options.help = true;
        else
            throw std::invalid_argument("unknown argument: " + std::string(arg));
    }
    // The default is not empty, so this only fires for an explicit "--db ''". It is checked after
    // the loop, so it throws even when --help was given.
    if (options.databasePath.empty())
        throw std::invalid_argument("--db expects a file name");
    return options;
}

std::string usageText()
{
    // The defaults shown in parentheses repeat the member initialisers in Options.h, so the two
    // must change together.
    return "Usage: netserver [options]\n"
           "The stand-in Vessalyte C network server.\n\n"
           "  --db PATH             database file, created when missing (netserver.db)\n"
           "  --listen ADDR         IPv4 address to listen on (127.0.0.1)\n"
           "  --port N              TCP port (51007); 0 takes a free port\n"
           "  --demo                fill a new database with sample experiments and move\n"
           "                        the running ones on\n"
           "  --tick SECONDS        demo step interval (5); 0 stops the demo from moving\n"
           "  --password-file FILE  server password from the first line of FILE\n"
           "  --io-timeout SECONDS  time within which a begun request must arrive whole (30)\n"
           "  --fast-hash           cheapest password hashing; for test suites only\n\n"
           "Settings: VASTEL_SERVER_PASSWORD (server password, unless --password-file),\n"
           "VASTEL_DEMO_PASSPHRASE (pass phrase of the demo's secure experiments, at least\n"
           "32 characters; needed when --demo fills a new database).\n"
           "Once listening, the first line on standard output is \"LISTENING ADDR:PORT\".\n";
}

SecretBytes readServerPassword(const Options &options, SecretBytes fromEnvironment)
{
    SecretBytes password;
    // The file wins over the environment. fromEnvironment is a by-value SecretBytes that goes out
    // of scope at return, so its copy is wiped even when unused.
    if (!options.passwordFile.empty()) {
        // Read by hand into memory that is wiped: a stream would keep the file's text in a
        // buffer of its own.
        const int fd = ::open(options.passwordFile.c_str(), O_RDONLY | O_CLOEXEC);
        // A missing or unreadable file is an error; the code does not fall back to the
        // environment.
        if (fd < 0)
            throw std::runtime_error("cannot read the password file " + options.passwordFile);
        // The first line is the password; a password file is never long.
        password.appendFrom(fd, 64 * 1024);
        ::close(fd);
        // find gives npos when there is no newline, and min turns that into the whole text. For
        // "abc\r\nxyz", '\n' is at 4 and byte 3 is '\r', so end becomes 3 and the password is
        // "abc". Anything beyond the first 64 KiB is never read.
        size_t end = std::min(password.view().find('\n'), password.size());
        if (end > 0 && password.data()[end - 1] == '\r')
            --end;
        // The move assignment releases the buffer holding the whole file, and release wipes it, so
        // the lines after the first do not linger.
        password = SecretBytes(password.view().substr(0, end));
    } else {
        password = std::move(fromEnvironment);
    }
    // An empty first line, an empty file or an empty environment value all end here.
    if (password.empty())
        throw std::runtime_error("no server password: set VASTEL_SERVER_PASSWORD or give "
                                 "--password-file");
    return password;
}
