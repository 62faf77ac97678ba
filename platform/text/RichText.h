#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class QTextDocument;

// A stretch of text in one character format.
struct RichTextRun
{
    QString text;
    bool bold = false;
    bool italic = false;
    int pointSize = 0; // 0: the document's size

    bool operator==(const RichTextRun &) const = default;
};

// One paragraph: its runs in order.
struct RichTextParagraph
{
    QList<RichTextRun> runs;

    QString text() const;
    bool operator==(const RichTextParagraph &) const = default;
};

// A document in the small rich-text subset the program saves: one font, paragraphs of
// plain, bold and italic text in sizes.
struct RichTextDocument
{
    QString fontName = QStringLiteral("Courier New");
    int pointSize = 10;
    QList<RichTextParagraph> paragraphs;

    // Paragraphs joined with '\n'.
    QString toPlainText() const;
    // One plain paragraph per line ("\r\n", '\r' and '\n' all end a line).
    static RichTextDocument fromPlainText(const QString &text,
                                          const QString &fontName = QStringLiteral("Courier New"),
                                          int pointSize = 10);
    // Paragraphs and the bold, italic and size of the text of a Qt text document.
    static RichTextDocument fromTextDocument(const QTextDocument &document);
    // Replaces the contents of a Qt text document with these paragraphs, in this font, with
    // the bold, italic and sizes of the runs.
    void toTextDocument(QTextDocument &document) const;
};

// Writes and reads Rich Text Format (RTF 1.x): what a word processor opens as rich text.
namespace RichText {

// The document as RTF: ANSI code page 1252, Latin-1 letters as \'hh, every other character
// as \uN with '?' for readers without Unicode, each paragraph ended by \par.
QByteArray write(const RichTextDocument &document);
// Reads RTF back into paragraphs and runs: the subset write() produces, and enough of
// general RTF (groups, ignorable destinations, \line, \tab, \u, \'hh) to take the text of
// files from elsewhere. A table row reads as one paragraph with its cells' texts separated
// by tabs. Raises ConvertError when the bytes are not RTF.
RichTextDocument read(const QByteArray &rtf);

// Appends text as RTF document text in the form write() uses: \, { and } escaped, tabs as
// \tab, Latin-1 letters as \'hh, other characters as \uN?.
void appendEscaped(QByteArray &out, const QString &text);

// Writes the document to a file, replacing it only once it is complete; raises SaveError
// when it cannot be written.
void saveFile(const QString &path, const RichTextDocument &document);
// Reads the RTF file at path; raises Exception when it cannot be read and ConvertError when
// it holds no RTF.
RichTextDocument loadFile(const QString &path);

} // namespace RichText
