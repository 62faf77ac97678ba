/*
 * Gives each help call a body that does nothing, or answers an empty string or list.
 */
#include "platform/Help.h"

namespace Help {

void showContext(int, bool) {}
void showContents() {}
void showIndex() {}
void closeAll() {}
QString helpFilePath()
{
    return QString();
}
QString topicForContext(int)
{
    return QString();
}
QList<int> contextNumbers()
{
    return {};
}

} // namespace Help
