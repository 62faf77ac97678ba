#pragma once

#include <QByteArray>
#include <QString>

// Reading back what the program wrote.

// The whole content of a file, or nothing when it cannot be read.
QByteArray readFile(const QString &path);
// The text of a PDF's title as QPdfWriter writes it: UTF-16 big-endian with a byte-order mark.
QByteArray pdfTitle(const QString &title);
