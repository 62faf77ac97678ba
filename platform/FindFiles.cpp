/*
 * Starts a desktop search program when one is installed and otherwise opens a small built-in
 * finder. The finder walks the chosen folder and every subfolder for files matching one or more
 * semicolon-separated patterns. It lists their full paths up to a fixed cap and hands an activated
 * path to ShellOpen.
 */
#include "platform/FindFiles.h"

#include "platform/ShellOpen.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

// Search programs of the common desktops, in the order they are tried.
const char *const DesktopSearchPrograms[] = {"catfish", "kfind", "gnome-search-tool"};

// Cap on the listed paths, so a search from a large folder such as the home folder stays bounded.
const int MaxResults = 5000;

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
    auto findButton = new QPushButton(QStringLiteral("Find Now"), this);
    findButton->setObjectName(QStringLiteral("FindButton"));
    findButton->setDefault(true);
    auto closeButton = new QPushButton(QStringLiteral("Close"), this);

    auto folderRow = new QHBoxLayout;
    folderRow->addWidget(m_folder, 1);
    folderRow->addWidget(browseButton);
    auto form = new QFormLayout;
    form->addRow(QStringLiteral("&Named:"), m_pattern);
    form->addRow(QStringLiteral("&Look in:"), folderRow);
    auto buttons = new QHBoxLayout;
    buttons->addWidget(m_count, 1);
    buttons->addWidget(findButton);
    buttons->addWidget(closeButton);
    auto layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_results, 1);
    layout->addLayout(buttons);
    resize(520, 380);

    connect(browseButton, &QPushButton::clicked, this, &FindFilesWindow::browse);
    connect(findButton, &QPushButton::clicked, this, &FindFilesWindow::find);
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
    m_results->clear();
    // "*.txt;;*.log" gives two patterns; a text made only of separators gives none and falls back
    // to "*" below.
    const QStringList patterns = m_pattern->text().split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // QDir::Files leaves folders out of the results, yet Subdirectories still descends into them.
    QDirIterator it(m_folder->text(),
                    patterns.isEmpty() ? QStringList{QStringLiteral("*")} : patterns,
                    QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    int found = 0;
    // At the cap the walk stops, so the count then shows 5000 even if more files match.
    while (it.hasNext() && found < MaxResults) {
        m_results->addItem(QDir::toNativeSeparators(it.next()));
        ++found;
    }
    m_count->setText(QStringLiteral("%1 file(s) found").arg(found));
}

void FindFilesWindow::browse()
{
    const QString folder =
        QFileDialog::getExistingDirectory(this, QStringLiteral("Look in"), m_folder->text());
    // A cancelled dialog returns an empty string, which keeps the current folder.
    if (!folder.isEmpty())
        m_folder->setText(folder);
}

void FindFilesWindow::openItem()
{
    // Does nothing when no item is current.
    if (QListWidgetItem *item = m_results->currentItem())
        ShellOpen(item->text());
}

void ExecuteFindFiles(QWidget *owner)
{
    // Programs are tried in the table's order; one that is missing or fails to start passes on to
    // the next.
    for (const char *program : DesktopSearchPrograms) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(program));
        if (!path.isEmpty() && QProcess::startDetached(path, {}))
            return;
    }
    // Reached only when no program started: the built-in window, which Qt frees when the user
    // closes it.
    auto window = new FindFilesWindow(owner);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
}
