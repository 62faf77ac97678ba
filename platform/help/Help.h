#pragma once

#include <QList>
#include <QString>

// The program's help: one Qt Help file, "Vastel_Lab_Network.qch" in the program folder,
// shown in one help window with contents, index and a topic browser.
namespace Help {

// Shows the topic of a window's help context number; a top-most context keeps the help
// window above the other windows.
void showContext(int context, bool topMost);
// Shows the table of contents.
void showContents();
// Shows the keyword index.
void showIndex();
// Closes every help window (the program's exit does this).
void closeAll();

// The help file's path: the program folder + "Vastel_Lab_Network.qch".
QString helpFilePath();
// The topic page of a context number, relative to the help file's root ("topics/....html"),
// or an empty text for a number with no topic.
QString topicForContext(int context);
// Every help context number that has a topic, in ascending order.
QList<int> contextNumbers();

} // namespace Help
