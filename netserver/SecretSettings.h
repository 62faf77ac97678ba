#pragma once

#include "netserver/SecretBytes.h"

// The settings that hold secrets: VASTEL_SERVER_PASSWORD and VASTEL_DEMO_PASSPHRASE.
struct SecretSettings
{
    SecretBytes password;
    SecretBytes demoPassPhrase;
};

// Takes the secret settings out of the environment, so that no other process can read them,
// their names or their lengths in /proc/PID/environ. The kernel shows the environment block the
// program started with, whatever the program later does with its environment, so the program
// starts itself afresh (same process, same arguments) with an environment that never held
// them, and hands the values over in a memory file that the new start reads and empties; it is
// the new start that returns here with the values. When the program cannot start itself
// again, it overwrites the entries where they stand instead. `argv` as main got it.
SecretSettings takeSecretSettings(char **argv);
