/*
 * Finds files by name below a folder in a dialog, or starts a desktop search program instead.
 * find() splits the name field on semicolons into case-insensitive wildcards and walks the folder
 * tree within the same call. It adds each match to the list and runs pending events every few
 * hundred entries so the window stays live. During those passes the button, relabelled Stop, and
 * closing the window only set m_stopRequested, which the loop reads after each pass, while
 * m_searching keeps a second search from starting. Activating a listed path hands it to ShellOpen.
 */
#include "platform/files/FindFiles.h"

#include "platform/files/ShellOpen.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Search programs of the common desktops, in the order they are tried.
const char *const DesktopSearchPrograms[] = {"catfish", "kfind", "gnome-search-tool"};

// Upper bound on listed matches: the walk ends once this many are found, even when the tree holds
// more.
const int MaxResults = 5000;
// Entries examined, matching or not, between two runs of the event loop: after 256, 512, 768 and
// so on.
const int EntriesBetweenEventPasses = 256;

} // namespace

FindFilesWindow::FindFilesWindow(QWidget *owner)
    : QDialog(owner)
    , m_folder(new QLineEdit(QDir::homePath(), this))
    , m_pattern(new QLineEdit(QStringLiteral("*"), this))
    , m_results(new QListWidget(this))
    , m_count(new QLabel(this))
{
    setObjectName(QStringLiteral("FindFilesWindow"));
    setWindowTitle(QStringLiteral("Find Files"));
    m_folder->setObjectName(QStringLiteral("FolderEdit"));
    m_pattern->setObjectName(QStringLiteral("PatternEdit"));
    m_results->setObjectName(QStringLiteral("ResultList"));

    auto browseButton = new QPushButton(QStringLiteral("Browse..."), this);
    m_findButton = new QPushButton(QStringLiteral("Find Now"), this);
    m_findButton->setObjectName(QStringLiteral("FindButton"));
    m_findButton->setDefault(true);
    auto closeButton = new QPushButton(QStringLiteral("Close"), this);

    auto folderRow = new QHBoxLayout;
    folderRow->addWidget(m_folder, 1);
    folderRow->addWidget(browseButton);
    auto form = new QFormLayout;
    form->addRow(QStringLiteral("&Named:"), m_pattern);
    // A row that holds a layout has no buddy of its own: the label is given the folder field.
    auto lookIn = new QLabel(QStringLiteral("&Look in:"), this);
    lookIn->setBuddy(m_folder);
    form->addRow(lookIn, folderRow);
    auto buttons = new QHBoxLayout;
    buttons->addWidget(m_count, 1);
    buttons->addWidget(m_findButton);
    buttons->addWidget(closeButton);
    auto layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_results, 1);
    layout->addLayout(buttons);
    resize(520, 380);

    connect(browseButton, &QPushButton::clicked, this, &FindFilesWindow::browse);
    connect(m_findButton, &QPushButton::clicked, this, &FindFilesWindow::findOrStop);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
    connect(m_results, &QListWidget::itemActivated, this, &FindFilesWindow::openItem);
}

void FindFilesWindow::setFolder(const QString &folder)
{
    m_folder->setText(folder);
}

void FindFilesWindow::setPattern(const QString &pattern)
{
    m_pattern->setText(pattern);
}

void FindFilesWindow::find()
{
    // A search already runs further up the stack, reached again through an event pass; a second
    // one there would work on the same list and flags.
    if (m_searching)
        return;
    m_results->clear();
    m_count->clear();
    QList<QRegularExpression> patterns;
    // Example: "*.txt; *.md" gives two patterns after trimming. Empty pieces such as the one after
    // a trailing ';' are dropped, and a field with none leaves the list empty, so every file
    // matches.
    for (const QString &pattern : m_pattern->text().split(QLatin1Char(';'), Qt::SkipEmptyParts))
        patterns.append(QRegularExpression::fromWildcard(pattern.trimmed(), Qt::CaseInsensitive));
    const auto matches = [&patterns](const QString &name) {
        return patterns.isEmpty() ||
               std::any_of(patterns.begin(), patterns.end(), [&name](const QRegularExpression &p) {
                   return p.match(name).hasMatch();
               });
    };

    // A large tree takes a while: the window stays responsive, shows what it has found so far
    // and can be stopped (or closed) in the middle.
    m_searching = true;
    m_stopRequested = false;
    m_findButton->setText(QStringLiteral("Stop"));
    // Becomes null if the window is deleted while events run, so the loop can tell before it
    // touches any member.
    QPointer<FindFilesWindow> self(this);
    QDirIterator it(m_folder->text(), QDir::Files | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    int found = 0;
    int examined = 0;
    while (it.hasNext() && found < MaxResults) {
        it.next();
        if (matches(it.fileName())) {
            m_results->addItem(QDir::toNativeSeparators(it.filePath()));
            ++found;
        }
        if (++examined % EntriesBetweenEventPasses == 0) {
            m_count->setText(QStringLiteral("Searching... %1 file(s) found").arg(found));
            QCoreApplication::processEvents();
            if (!self)
                return; // the window was closed and freed
            // A stop leaves the loop here, so the button and count are reset below, unlike the
            // deleted-window case that returns at once.
            if (m_stopRequested)
                break;
        }
    }
    m_searching = false;
    m_findButton->setText(QStringLiteral("Find Now"));
    m_count->setText(QStringLiteral("%1 file(s) found").arg(found));
}

void FindFilesWindow::findOrStop()
{
    // Only a flag: the running loop sees it after its next event pass, up to 256 entries later.
    if (m_searching)
        m_stopRequested = true;
    else
        find();
}

void FindFilesWindow::closeEvent(QCloseEvent *event)
{
    // Stops a running search at its next event pass; the base class then handles the close as
    // usual.
    m_stopRequested = true;
    QDialog::closeEvent(event);
}

void FindFilesWindow::browse()
{
    const QString folder =
        QFileDialog::getExistingDirectory(this, QStringLiteral("Look in"), m_folder->text());
    // A cancelled dialog gives an empty name, which keeps the current folder.
    if (!folder.isEmpty())
        m_folder->setText(folder);
}

void FindFilesWindow::openItem()
{
    if (QListWidgetItem *item = m_results->currentItem())
        ShellOpen(item->text());
}

void ExecuteFindFiles(QWidget *owner)
{
    // The first program that is both found on the PATH and started wins; a failed start falls
    // through to the next one.
    for (const char *program : DesktopSearchPrograms) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(program));
        if (!path.isEmpty() && QProcess::startDetached(path, {}))
            return;
    }
    // No desktop program ran, so the built-in window is used; Qt deletes it when it is closed.
    auto window = new FindFilesWindow(owner);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
}
