/*
 * Converts between RTF bytes, the RichTextDocument model of paragraphs made of runs, and
 * QTextDocument. Reader walks the RTF once and keeps a stack of group states, so a format set
 * inside braces ends with its group. Along the way it takes the first font name from the font
 * table and the document size from the top level, and it merges text into runs while bold, italic
 * and size stay the same. write() produces RTF with one font in code page 1252 and escapes text
 * through appendEscaped, which appendFontName also uses. loadFile and saveFile wrap read and write
 * with file access.
 */
#include "platform/text/RichText.h"

#include "platform/Errors.h"
#include "platform/files/SaveFile.h"
#include "platform/text/AnsiText.h"

#include <QFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

#include <cmath>

namespace {

// A byte of the document's code page; one it leaves unassigned reads as '?'.
QChar fromCodePage(uchar byte)
{
    // The five unassigned bytes come back null and become '?'; byte 0 also gives a null QChar, but
    // it is kept as it is.
    const QChar c = fromWindows1252(byte);
    return c.isNull() && byte >= 0x80 ? QChar(u'?') : c;
}

void appendHex(QByteArray &out, uchar byte)
{
    // Lower-case hex, so 0xE9 is written as \'e9; the padding keeps two digits for any byte.
    out += "\\'";
    out += QByteArray::number(byte, 16).rightJustified(2, '0');
}

void appendFontName(QByteArray &out, const QString &name)
{
    QString safe = name;
    // A semicolon ends a font entry in the table, so it is dropped from the name.
    safe.remove(u';');
    RichText::appendEscaped(out, safe);
}

// Reads RTF tokens into paragraphs, keeping the character format of each group.
class Reader
{
public:
    explicit Reader(const QByteArray &rtf)
        : m_in(rtf)
    {}

    RichTextDocument read();

private:
    // Pushed on '{' and popped on '}', so each setting here lasts only to the end of its group.
    struct State
    {
        bool bold = false;
        bool italic = false;
        int halfPoints = 0;
        int unicodeSkip = 1;
        bool skipping = false; // inside a destination whose text is not document text
        // Set by \fonttbl and inherited by nested groups, so the font entries inside the table see
        // it too.
        bool fontTable = false;
    };

    void controlWord();
    void controlSymbol();
    void appendText(QChar c);
    void appendFontText(QChar c);
    void endParagraph();
    void skipFallback();

    // Held by reference: the bytes given to the constructor must outlive the Reader.
    const QByteArray &m_in;
    qsizetype m_pos = 0;
    QList<State> m_stack;
    State m_state;
    RichTextDocument m_doc;
    RichTextParagraph m_paragraph;
    // True from a '{' until the next token, so \* or a destination word counts only as the first
    // control of a group.
    bool m_firstGroupWord = false;
    // Half-points: 24 is 12 points, unless the top level sets \fs before any text.
    int m_defaultHalfPoints = 24;
    QString m_fontName;
    // Once set, further font-table text is ignored, so only the first font's name is kept.
    bool m_fontNameDone = false;
};

RichTextDocument Reader::read()
{
    // Input that does not begin with "{\rtf" raises ConvertError.
    if (!m_in.startsWith("{\\rtf"))
        throw ConvertError(QStringLiteral("Not a rich-text file"));
    m_doc.fontName.clear();
    while (m_pos < m_in.size()) {
        const char c = m_in.at(m_pos++);
        if (c == '{') {
            m_stack.append(m_state);
            m_firstGroupWord = true;
            continue;
        }
        if (c == '}') {
            // A stray '}' at the top stops reading; so does the '}' that closes the outer group,
            // even when bytes follow it.
            if (m_stack.isEmpty())
                break;
            // Leaving the outermost font-table group: a name gathered without its ';' still counts
            // as done.
            if (m_state.fontTable && !m_stack.last().fontTable)
                m_fontNameDone = m_fontNameDone || !m_fontName.isEmpty();
            m_state = m_stack.takeLast();
            m_firstGroupWord = false;
            if (m_stack.isEmpty())
                break;
            continue;
        }
        if (c == '\\') {
            if (m_pos < m_in.size() && QChar::isLetter(uchar(m_in.at(m_pos))))
                controlWord();
            else
                controlSymbol();
            continue;
        }
        // Raw line breaks in the RTF source are not text; every other byte is read as code page
        // 1252.
        m_firstGroupWord = false;
        if (c == '\r' || c == '\n')
            continue;
        appendText(fromCodePage(uchar(c)));
    }
    // A last paragraph without \par is kept only when it has text.
    if (!m_paragraph.runs.isEmpty())
        endParagraph();
    // When no ';' ended the first font name, the text gathered so far is used.
    if (m_doc.fontName.isEmpty())
        m_doc.fontName = m_fontName.trimmed();
    // Integer halving: \fs23 gives 11 points. Runs with that size are then set to 0.
    m_doc.pointSize = m_defaultHalfPoints / 2;
    // Runs at the document's size carry no size of their own.
    for (RichTextParagraph &p : m_doc.paragraphs) {
        for (RichTextRun &r : p.runs) {
            if (r.pointSize == m_doc.pointSize)
                r.pointSize = 0;
        }
    }
    return m_doc;
}

// Parses letters, an optional signed number and one space delimiter that belongs to the word, as
// in "\fs24 Hello".
void Reader::controlWord()
{
    const qsizetype start = m_pos;
    while (m_pos < m_in.size() && QChar::isLetter(uchar(m_in.at(m_pos))))
        ++m_pos;
    const QByteArray word = m_in.mid(start, m_pos - start);
    bool hasNumber = false;
    int number = 0;
    const qsizetype numberStart = m_pos;
    if (m_pos < m_in.size() && (m_in.at(m_pos) == '-' || std::isdigit(uchar(m_in.at(m_pos))))) {
        ++m_pos;
        while (m_pos < m_in.size() && std::isdigit(uchar(m_in.at(m_pos))))
            ++m_pos;
        // toInt leaves hasNumber false for a lone '-' or a number outside int range.
        number = m_in.mid(numberStart, m_pos - numberStart).toInt(&hasNumber);
    }
    if (m_pos < m_in.size() && m_in.at(m_pos) == ' ')
        ++m_pos;
    const bool first = m_firstGroupWord;
    m_firstGroupWord = false;

    static const QList<QByteArray> skippedDestinations = {
        "colortbl",     "stylesheet",        "info",    "pict",      "header",   "footer",
        "headerl",      "headerr",           "footerl", "footerr",   "object",   "fldinst",
        "listtable",    "listoverridetable", "rsidtbl", "generator", "xmlnstbl", "themedata",
        "latentstyles", "datastore",
    };
    // \fonttbl sets the flag for the rest of the current group, wherever it stands in that group.
    if (word == "fonttbl") {
        m_state.fontTable = true;
        return;
    }
    // These destinations are skipped only when they are the group's first word; the whole group,
    // nested groups included, then adds no text.
    if (first && skippedDestinations.contains(word)) {
        m_state.skipping = true;
        return;
    }
    // \binN is followed by N raw bytes, which are stepped over unread; the position is clamped to
    // the input's end.
    if (word == "bin" && hasNumber) {
        m_pos = qMin(m_in.size(), m_pos + qMax(0, number));
        return;
    }
    if (word == "u" && hasNumber) {
        appendText(QChar(char16_t(number < 0 ? number + 65536 : number)));
        skipFallback();
        return;
    }
    if (word == "uc" && hasNumber) {
        m_state.unicodeSkip = qMax(0, number);
        return;
    }
    // Inside the font table only \f matters: reaching any font other than \f0 ends the first name,
    // if one was gathered.
    if (m_state.fontTable) {
        if (word == "f" && hasNumber && number != 0)
            m_fontNameDone = m_fontNameDone || !m_fontName.isEmpty();
        return;
    }
    // \line also starts a new paragraph, because the model has no line break inside a paragraph.
    if (word == "par" || word == "line") {
        endParagraph();
    } else if (word == "cell") {
        appendText(u'\t');
    } else if (word == "row") {
        // The tab after the row's last cell separates nothing.
        if (!m_paragraph.runs.isEmpty() && m_paragraph.runs.last().text.endsWith(u'\t'))
            m_paragraph.runs.last().text.chop(1);
        endParagraph();
    } else if (word == "tab") {
        appendText(u'\t');
    } else if (word == "plain") {
        m_state.bold = m_state.italic = false;
        m_state.halfPoints = 0;
    } else if (word == "b") {
        // \b and \b1 turn bold on, and \b0 turns it off.
        m_state.bold = !hasNumber || number != 0;
    } else if (word == "i") {
        m_state.italic = !hasNumber || number != 0;
    } else if (word == "fs" && hasNumber) {
        m_state.halfPoints = number;
        // The size set at the top level before any text is the document's own.
        if (m_stack.size() == 1 && m_doc.paragraphs.isEmpty() && m_paragraph.runs.isEmpty())
            m_defaultHalfPoints = number;
    } else if (word == "emdash") {
        appendText(QChar(0x2014));
    } else if (word == "endash") {
        appendText(QChar(0x2013));
    } else if (word == "bullet") {
        appendText(QChar(0x2022));
    } else if (word == "lquote" || word == "rquote") {
        appendText(QChar(word == "lquote" ? 0x2018 : 0x2019));
    } else if (word == "ldblquote" || word == "rdblquote") {
        appendText(QChar(word == "ldblquote" ? 0x201C : 0x201D));
    }
}

void Reader::controlSymbol()
{
    if (m_pos >= m_in.size())
        return;
    const char c = m_in.at(m_pos++);
    const bool first = m_firstGroupWord;
    m_firstGroupWord = false;
    switch (c) {
    case '\\':
    case '{':
    case '}':
        appendText(QLatin1Char(c));
        break;
    case '\'': {
        bool ok = false;
        const QByteArray hex = m_in.mid(m_pos, 2);
        // Two hex digits follow \'; when fewer remain or they are not hex, nothing is appended,
        // but the position still moves past up to two bytes.
        const int byte = hex.size() == 2 ? hex.toInt(&ok, 16) : 0;
        m_pos = qMin(m_in.size(), m_pos + 2);
        if (ok)
            appendText(fromCodePage(uchar(byte)));
        break;
    }
    case '~':
        appendText(QChar(0xA0));
        break;
    case '*':
        // An ignorable destination: its text is not part of the document.
        if (first)
            m_state.skipping = true;
        break;
    // A backslash before a raw line break is a paragraph break.
    case '\r':
    case '\n':
        endParagraph();
        break;
    default: // \- optional hyphen, \_ and the like
        break;
    }
}

// Skips up to unicodeSkip fallback characters: a plain byte counts as one, and a \'hh escape
// counts as one but spans four bytes. A brace or any other control stops the skip early.
void Reader::skipFallback()
{
    for (int i = 0; i < m_state.unicodeSkip && m_pos < m_in.size(); ++i) {
        const char c = m_in.at(m_pos);
        if (c == '{' || c == '}')
            return;
        if (c == '\\') {
            if (m_in.mid(m_pos, 2) == "\\'")
                m_pos += 4;
            else
                return;
        } else {
            ++m_pos;
        }
    }
}

void Reader::appendText(QChar c)
{
    if (m_state.fontTable) {
        appendFontText(c);
        return;
    }
    if (m_state.skipping)
        return;
    // halfPoints 0 means no size is set and stays 0; \fs21 gives 10 points.
    const int size = m_state.halfPoints ? m_state.halfPoints / 2 : 0;
    // A new run starts whenever bold, italic or size differs from the last run, so adjacent text
    // of one format merges into one run.
    if (m_paragraph.runs.isEmpty() || m_paragraph.runs.last().bold != m_state.bold ||
        m_paragraph.runs.last().italic != m_state.italic ||
        m_paragraph.runs.last().pointSize != size) {
        m_paragraph.runs.append({QString(), m_state.bold, m_state.italic, size});
    }
    m_paragraph.runs.last().text += c;
}

void Reader::appendFontText(QChar c)
{
    // The first font of the table is the document's font.
    if (m_fontNameDone || m_state.skipping)
        return;
    // A ';' ends the first font's name; a blank name leaves the table open for the next font.
    if (c == u';') {
        m_fontNameDone = !m_fontName.trimmed().isEmpty();
        m_doc.fontName = m_fontName.trimmed();
        return;
    }
    m_fontName += c;
}

void Reader::endParagraph()
{
    // Breaks inside skipped groups or the font table add no paragraph.
    if (m_state.skipping || m_state.fontTable)
        return;
    m_doc.paragraphs.append(m_paragraph);
    m_paragraph = RichTextParagraph();
}

} // namespace

QString RichTextParagraph::text() const
{
    QString result;
    for (const RichTextRun &run : runs)
        result += run.text;
    return result;
}

QString RichTextDocument::toPlainText() const
{
    QStringList lines;
    for (const RichTextParagraph &p : paragraphs)
        lines << p.text();
    return lines.join(u'\n');
}

RichTextDocument
RichTextDocument::fromPlainText(const QString &text, const QString &fontName, int pointSize)
{
    RichTextDocument doc;
    doc.fontName = fontName;
    doc.pointSize = pointSize;
    QString normalized = text;
    // "\r\n" is replaced before a lone "\r", so "a\r\nb\rc" gives three paragraphs; an empty text
    // still gives one empty paragraph.
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    for (const QString &line : normalized.split(u'\n')) {
        RichTextParagraph p;
        if (!line.isEmpty())
            p.runs.append({line});
        doc.paragraphs.append(p);
    }
    return doc;
}

RichTextDocument RichTextDocument::fromTextDocument(const QTextDocument &document)
{
    RichTextDocument doc;
    const QFont base = document.defaultFont();
    doc.fontName = base.family();
    // pointSize() is -1 for a font sized in pixels, and then 10 is used.
    doc.pointSize = base.pointSize() > 0 ? base.pointSize() : 10;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        RichTextParagraph p;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const QTextCharFormat format = fragment.charFormat();
            // fontPointSize is 0 when the fragment sets no size, which leaves the run at the
            // document's size.
            const int size = qRound(format.fontPointSize());
            // A line break inside a block (Shift+Enter) is a paragraph break in the file.
            const QStringList pieces = fragment.text().split(QChar::LineSeparator);
            for (int i = 0; i < pieces.size(); ++i) {
                // Each separator closes the paragraph built so far and starts another within the
                // same block.
                if (i > 0) {
                    doc.paragraphs.append(p);
                    p = RichTextParagraph();
                }
                if (!pieces.at(i).isEmpty()) {
                    p.runs.append({pieces.at(i), format.fontWeight() >= QFont::Bold,
                                   format.fontItalic(),
                                   size > 0 && size != doc.pointSize ? size : 0});
                }
            }
        }
        doc.paragraphs.append(p);
    }
    return doc;
}

void RichTextDocument::toTextDocument(QTextDocument &document) const
{
    document.clear();
    QFont base(fontName);
    base.setPointSize(pointSize > 0 ? pointSize : 10);
    document.setDefaultFont(base);
    QTextCursor cursor(&document);
    for (qsizetype i = 0; i < paragraphs.size(); ++i) {
        // A cleared document already holds one empty block, so a new block is inserted only before
        // the second and later paragraphs.
        if (i > 0)
            cursor.insertBlock();
        for (const RichTextRun &run : paragraphs.at(i).runs) {
            QTextCharFormat format;
            format.setFontWeight(run.bold ? QFont::Bold : QFont::Normal);
            format.setFontItalic(run.italic);
            if (run.pointSize > 0)
                format.setFontPointSize(run.pointSize);
            cursor.insertText(run.text, format);
        }
    }
}

QByteArray RichText::write(const RichTextDocument &document)
{
    // A size of 0 or less is written as 1 point, that is \fs2.
    const int halfPoints = qMax(1, document.pointSize) * 2;
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fmodern\\fcharset0 ";
    appendFontName(out, document.fontName);
    out += ";}}\r\n\\viewkind4\\pard\\plain\\f0\\fs" + QByteArray::number(halfPoints) + "\r\n";
    for (const RichTextParagraph &p : document.paragraphs) {
        for (const RichTextRun &run : p.runs) {
            QByteArray format;
            if (run.bold)
                format += "\\b";
            if (run.italic)
                format += "\\i";
            // A run at the document's size writes no \fs; a run with any format goes in its own
            // group, so its settings end there.
            if (run.pointSize > 0 && run.pointSize != document.pointSize)
                format += "\\fs" + QByteArray::number(run.pointSize * 2);
            if (format.isEmpty()) {
                RichText::appendEscaped(out, run.text);
            } else {
                // The space separates the last control word from the run's text.
                out += '{' + format + ' ';
                RichText::appendEscaped(out, run.text);
                out += '}';
            }
        }
        out += "\\par\r\n";
    }
    out += "}\r\n";
    return out;
}

void RichText::appendEscaped(QByteArray &out, const QString &text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u'{' || u == u'}') {
            out += '\\';
            out += char(u);
        } else if (u == u'\t') {
            out += "\\tab ";
        } else if (u >= 0x20 && u < 0x7F) {
            out += char(u);
        } else if (u >= 0xA0 && u <= 0xFF) {
            appendHex(out, uchar(u));
        } else if (u >= 0x80) {
            // \u takes a signed 16-bit number; a surrogate pair is written as its two halves.
            out += "\\u" + QByteArray::number(qint16(u)) + '?';
        }
        // Other control characters have no place in a paragraph's text.
    }
}

RichTextDocument RichText::read(const QByteArray &rtf)
{
    return Reader(rtf).read();
}

void RichText::saveFile(const QString &path, const RichTextDocument &document)
{
    SaveFile::saveBytes(path, write(document));
}

RichTextDocument RichText::loadFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(
            QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    // A failed read is caught through the error state, so a partly read file raises instead of
    // being parsed.
    if (file.error() != QFileDevice::NoError)
        throw Exception(
            QStringLiteral("Cannot read file \"%1\". %2").arg(path, file.errorString()));
    return read(bytes);
}
