// The Versions window.
#include "dialogs/more.h"

#include "common/LoadFailed.h"
#include "platform/help/Help.h"
#include "platform/system/VersionInfo.h"
#include "platform/widgets/NamedButton.h"
#include "windowkit/commandrunner.h"
#include "windowkit/windowparts.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <exception>

// These are bare names, which AddVersionRow joins to the folder given to the constructor.
const char *const TMoreForm::ProgramFileName = "Ombrantic";
const char *const TMoreForm::SqliteFileName = "SQLite3.dll";
const char *const TMoreForm::SqliteVersion = "3.6.3";

TMoreForm::TMoreForm(QWidget *owner, const QString &folder)
    : QDialog(owner,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_folder(folder)
{
    setObjectName(QStringLiteral("MoreForm"));
    setWindowTitle(QStringLiteral("Version"));

    Image1 = AddBackgroundImage(this, "Image1");

    GroupBox1 = new QGroupBox(QStringLiteral("Version Information"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    VersionView1 = new QTreeWidget(GroupBox1);
    VersionView1->setObjectName(QStringLiteral("VersionView1"));
    VersionView1->setColumnCount(2);
    VersionView1->setHeaderLabels(
        {QStringLiteral("File Name"), QStringLiteral("Version Information")});
    // With no root decoration and no editing, the list reads as a flat, read-only report, and a
    // click selects a whole row.
    VersionView1->setRootIsDecorated(false);
    VersionView1->setUniformRowHeights(true);
    VersionView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    VersionView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The last column stretches to the view's right edge, taking whatever width column 0 leaves.
    VersionView1->header()->setStretchLastSection(true);
    VersionView1->setColumnWidth(0, 300);
    VersionView1->setColumnWidth(1, 125);
    // The report view's grid lines, on its light blue ground.
    VersionView1->setStyleSheet(QStringLiteral(
        "QTreeWidget { background: #BCDBFF; }"
        "QTreeWidget::item { border-right: 1px solid #9FB6D6; border-bottom: 1px solid #9FB6D6;"
        " padding: 2px; }"));
    auto group = new QVBoxLayout(GroupBox1);
    group->addWidget(VersionView1);

    btnOk = namedButton(this, "btnOk", QStringLiteral("Close"));
    btnOk->setDefault(true);
    btnHelp = namedButton(this, "btnHelp", QStringLiteral("Help"));
    LayOutBodyAndButtons(this, GroupBox1, {}, {btnOk, btnHelp});
    setFixedSize(499, 297);

    Commands::bind(this, btnOk, &QPushButton::clicked, Commands::Local, [this] { accept(); });
    Commands::bind(this, btnHelp, &QPushButton::clicked, Commands::Local,
                   [this] { btnHelpClick(); });

    // The program row comes first, then SQLite. When the first throws, the second is skipped and
    // the rows already added stay. The window opens anyway, since it has no failure flag for its
    // opener.
    try {
        AddVersionRow(QString::fromLatin1(ProgramFileName));
        AddVersionRow(QString::fromLatin1(SqliteFileName));
    } catch (const std::exception &) {
        ShowLoadError(LoadError::Loading);
    }
}

void TMoreForm::AddVersionRow(const QString &fileName)
{
    const QString path = m_folder + fileName;
    // Because the item's parent is the view, it is appended as the last row and the view owns it.
    // Column 0 shows the full path, not the bare name.
    auto row = new QTreeWidgetItem(VersionView1, {path});
    // The SQLite row gets its fixed version without looking at the file, so it shows that version
    // even when the library is absent.
    if (fileName == QLatin1String(SqliteFileName)) {
        row->setText(1, QString::fromLatin1(SqliteVersion));
        return;
    }
    // Existence is checked first, so a missing file shows "-" instead of reaching
    // VersionInfo::fileVersion. For example, a folder without the program file gives a row with
    // its path and "-".
    row->setText(1, QFileInfo::exists(path) ? VersionInfo::fileVersion(path) : QStringLiteral("-"));
}

void TMoreForm::btnHelpClick()
{
    Help::showContext(27, false);
}
