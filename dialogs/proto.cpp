// The Computer Information window.
#include "dialogs/proto.h"

#include "platform/system/ProgramFolder.h"
#include "platform/system/SystemInfo.h"
#include "platform/widgets/EllipsisLabel.h"
#include "platform/widgets/NamedButton.h"
#include "windowkit/commandrunner.h"
#include "windowkit/windowparts.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <limits>

namespace {

// A caption of the grid, with its hint.
void addCaption(QGroupBox *group,
                QGridLayout *grid,
                int row,
                const QString &text,
                const QString &hint = QString())
{
    auto caption = new QLabel(text, group);
    caption->setToolTip(hint);
    grid->addWidget(caption, row, 0);
}

QLabel *addValue(QGroupBox *group, QGridLayout *grid, int row, const char *name)
{
    QLabel *value = MakeValueLabel(group, name, QStringLiteral("-"));
    SetTextColor(value, TProtoForm::valueColor());
    grid->addWidget(value, row, 1);
    return value;
}

EllipsisLabel *addEllipsisValue(QGroupBox *group, QGridLayout *grid, int row, const char *name)
{
    auto value = new EllipsisLabel(group, Qt::ElideRight);
    value->setObjectName(QLatin1String(name));
    value->setText(QStringLiteral("-"));
    SetTextColor(value, TProtoForm::valueColor());
    grid->addWidget(value, row, 1);
    return value;
}

// A check's mark, on the line below its value: a warning is too long to stand beside the
// value in a window this narrow.
QLabel *addWarning(QGroupBox *group, QGridLayout *grid, int row, const char *name)
{
    auto warning = new QLabel(group);
    warning->setObjectName(QLatin1String(name));
    SetTextColor(warning, TProtoForm::warningColor());
    // The column keeps the room of the longest warning, shown or not.
    warning->setMinimumWidth(warning->fontMetrics().horizontalAdvance(
        QStringLiteral("Warning! More memory recommended!")));
    QSizePolicy policy = warning->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    warning->setSizePolicy(policy);
    warning->hide();
    grid->addWidget(warning, row, 1);
    return warning;
}

// A check's outcome on its two labels. A warning turns the value red and shows the warning's
// text in the mark's present colour; a pass turns the mark blue and shows "OK", and leaves
// the value's colour as it is, so a value once red stays red.
void showCheck(bool warns, QWidget *value, QLabel *mark, const QString &warningText)
{
    if (warns) {
        SetTextColor(value, TProtoForm::warningColor());
        mark->setText(warningText);
    } else {
        SetTextColor(mark, TProtoForm::valueColor());
        mark->setText(QStringLiteral("OK"));
    }
    mark->show();
}

QString withUnit(qint64 number, const char *unit)
{
    return QString::number(number) + QLatin1String(unit);
}

} // namespace

TProtoForm::TProtoForm(QWidget *owner, const SystemInfo *info)
    : QDialog(owner,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_info(info ? info : &SystemInfo::system())
    , m_programDrive(programFolder())
{
    buildWindow();

    m_processors = m_info->processorCount();
    m_memoryMB = quint32(m_info->physicalMemoryBytes() / 1024 / 1024);
    lblCPU->setText(QString::number(m_processors));
    lblOS->setText(m_info->osName());
    lblLevel->setText(m_info->osLevel());
    lblMemory->setText(withUnit(m_memoryMB, "MB"));
    lblPCName->setText(m_info->computerName());
    lblUserName->setText(m_info->userName());
    // Speed, disk space and network, which the timer refreshes, read and checked the same way
    // now.
    Timer1Timer();
    checkMemory();

    Timer1->start();
}

QColor TProtoForm::valueColor()
{
    return QColor(0x00, 0x00, 0xFF);
}

QColor TProtoForm::warningColor()
{
    return QColor(0xFF, 0x00, 0x00);
}

void TProtoForm::buildWindow()
{
    setObjectName(QStringLiteral("ProtoForm"));
    setWindowTitle(QStringLiteral("Computer Information"));
    Image1 = AddBackgroundImage(this, "Image1");

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto grid = new QGridLayout(GroupBox1);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(2);
    grid->setColumnStretch(1, 1);
    int row = 0;
    addCaption(GroupBox1, grid, row, QStringLiteral("Processors: "),
               QStringLiteral("Number of installed processors"));
    lblCPU = addValue(GroupBox1, grid, row++, "lblCPU");
    addCaption(GroupBox1, grid, row, QStringLiteral("Speed:"),
               QStringLiteral("Speed of installed processor(s)"));
    lblSpeed = addValue(GroupBox1, grid, row++, "lblSpeed");
    WarningSpeed = addWarning(GroupBox1, grid, row++, "WarningSpeed");
    addCaption(GroupBox1, grid, row, QStringLiteral("Memory:"),
               QStringLiteral("Total amount of installed memory"));
    lblMemory = addValue(GroupBox1, grid, row++, "lblMemory");
    WarningMem = addWarning(GroupBox1, grid, row++, "WarningMem");
    addCaption(GroupBox1, grid, row, QStringLiteral("HDD Space:"),
               QStringLiteral("Free harddisk space"));
    lblHDD = addValue(GroupBox1, grid, row++, "lblHDD");
    WarningHDD = addWarning(GroupBox1, grid, row++, "WarningHDD");
    addCaption(GroupBox1, grid, row, QStringLiteral("OS:"));
    lblOS = addEllipsisValue(GroupBox1, grid, row++, "lblOS");
    addCaption(GroupBox1, grid, row, QStringLiteral("OS Level:"));
    lblLevel = addEllipsisValue(GroupBox1, grid, row++, "lblLevel");

    Bevel1 = new QFrame(GroupBox1);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
    grid->addWidget(Bevel1, row++, 0, 1, 2);

    addCaption(GroupBox1, grid, row, QStringLiteral("PC Name:"));
    lblPCName = addEllipsisValue(GroupBox1, grid, row++, "lblPCName");
    addCaption(GroupBox1, grid, row, QStringLiteral("User Name:"));
    lblUserName = addEllipsisValue(GroupBox1, grid, row++, "lblUserName");
    addCaption(GroupBox1, grid, row, QStringLiteral("IP Address:"));
    lblIP = addEllipsisValue(GroupBox1, grid, row++, "lblIP");
    addCaption(GroupBox1, grid, row, QStringLiteral("Status:"));
    lblStatus = addEllipsisValue(GroupBox1, grid, row++, "lblStatus");

    btnOk = namedButton(this, "btnOk", QStringLiteral("Close"));
    LayOutBodyAndButtons(this, GroupBox1, {}, {btnOk});
    // The design's 271 x 332, wider only where the font's longest warning needs it; the lines
    // share the height evenly.
    const QSize design(271, 332);
    const int spare = design.height() - sizeHint().height();
    if (spare > 0)
        grid->setVerticalSpacing(grid->verticalSpacing() + spare / (row - 1));
    grid->setRowStretch(row, 1); // what is left below the last line
    setFixedSize(sizeHint().expandedTo(design));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1500);
    Commands::bindTick(this, Timer1, [this] { Timer1Timer(); });
    Commands::bind(this, btnOk, &QPushButton::clicked, Commands::Local, [this] { btnOkClick(); });
}

void TProtoForm::Timer1Timer()
{
    m_speedMHz = m_info->processorSpeedMHz();
    lblSpeed->setText(withUnit(m_speedMHz, "MHz"));
    m_freeDiskMB = GetFreeDiskSpaceMB(m_programDrive);
    lblHDD->setText(withUnit(m_freeDiskMB, "MB"));
    const NetworkState state = m_info->network();
    lblIP->setText(state.ip);
    lblStatus->setText(state.statusText());
    checkDisk();
    checkSpeed();
}

void TProtoForm::btnOkClick()
{
    accept();
}

int TProtoForm::GetFreeDiskSpaceMB(const QString &path) const
{
    if (path.isEmpty())
        return -1;
    const qint64 bytes = m_info->freeDiskBytes(path);
    if (bytes < 0)
        return -1;
    return int(qMin<qint64>(bytes / 1024 / 1024, std::numeric_limits<int>::max()));
}

void TProtoForm::keyPressEvent(QKeyEvent *event)
{
    // Close is no cancel button: Esc leaves the window open.
    if (!SwallowEscape(event))
        QDialog::keyPressEvent(event);
}

// Speed, disk space and memory compare as unsigned numbers, so a failed disk query (-1) passes
// as a very large amount; the processor count compares signed.
void TProtoForm::checkSpeed()
{
    showCheck(m_processors < 2 && m_speedMHz < MinimumSpeedMHz, lblSpeed, WarningSpeed,
              QStringLiteral("Warning! Faster CPU recommended!"));
}

void TProtoForm::checkDisk()
{
    showCheck(quint32(m_freeDiskMB) < MinimumDiskMB, lblHDD, WarningHDD,
              QStringLiteral("Warning! Less than 500MB free!"));
}

void TProtoForm::checkMemory()
{
    showCheck(m_memoryMB < MinimumMemoryMB, lblMemory, WarningMem,
              QStringLiteral("Warning! More memory recommended!"));
}
