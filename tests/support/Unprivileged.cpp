/*
 * Lowers a root process's effective user to Nobody for an object's lifetime and takes root back
 * afterwards.
 */
#include "tests/support/Unprivileged.h"

#include <QtGlobal>

#include <unistd.h>

namespace {

constexpr uid_t Nobody = 65534;

} // namespace

Unprivileged::Unprivileged()
{
    if (::geteuid() == 0)
        m_switched = ::seteuid(Nobody) == 0;
}

Unprivileged::~Unprivileged()
{
    // Being unable to regain root is fatal rather than letting the suite go on as another user.
    if (m_switched && ::seteuid(0) != 0)
        qFatal("could not become root again");
}

bool Unprivileged::possible()
{
    if (::geteuid() != 0)
        return true;
    if (::seteuid(Nobody) != 0)
        return false;
    return ::seteuid(0) == 0;
}
