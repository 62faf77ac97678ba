#pragma once

#include "tests/support/TextList.h"

#include <QString>
#include <QStringList>

// What the suites of the tool windows share: the help window's state, and independent
// readers of the pictures and documents the windows write (zbarimg for bar codes, the
// poppler tools for PDF files).
namespace ToolTest {

// Checks that the help window is shown at the topic of the context, above other windows.
void verifyHelpShowsContext(int context);

// The symbols zbarimg reads in an image file, as "TYPE:data" lines, in no fixed order (a
// symbol found more than once is listed once); fails the test when zbarimg is missing.
QStringList decodeImage(const QString &imageFile);
// The number of pages of a PDF file as pdfinfo reads it (0 when it cannot be read).
int pdfPageCount(const QString &pdfFile);
// Renders the first page of a PDF file to a PNG at dpi and returns the PNG's path.
QString renderPdfPage(const QString &pdfFile, int dpi);

} // namespace ToolTest
