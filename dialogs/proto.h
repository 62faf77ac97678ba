// The Computer Information window: the workstation's processors, memory, disk space, system
// and network, with the program's checks of speed, memory and free disk space.
#pragma once

#include <QDialog>
#include <QString>

class EllipsisLabel;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QTimer;
class SystemInfo;

// Shows the workstation's values, marks speed, memory and free disk space with a warning or
// "OK", and refreshes speed, disk space, IP address and online state every 1500 ms.
class TProtoForm : public QDialog
{
    Q_OBJECT

public:
    // info: where the values come from (this machine unless a test says).
    explicit TProtoForm(QWidget *owner = nullptr, const SystemInfo *info = nullptr);

    // The thresholds of the checks, in MHz and MB.
    static constexpr quint32 MinimumSpeedMHz = 500;
    static constexpr quint32 MinimumDiskMB = 500;
    static constexpr quint32 MinimumMemoryMB = 500;
    // The colours of the values and their marks.
    static QColor valueColor();
    static QColor warningColor();

    void Timer1Timer();
    void btnOkClick();
    // The whole megabytes free on the file system holding path; -1 for an empty path or when
    // the query fails.
    int GetFreeDiskSpaceMB(const QString &path) const;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildWindow();
    void checkSpeed();
    void checkDisk();
    void checkMemory();

    const SystemInfo *m_info = nullptr;
    QString m_programDrive;
    int m_freeDiskMB = -1;
    quint32 m_speedMHz = 0;
    int m_processors = 0;
    quint32 m_memoryMB = 0;

    QGroupBox *GroupBox1 = nullptr;
    QLabel *lblCPU = nullptr;
    QLabel *lblSpeed = nullptr;
    QLabel *lblMemory = nullptr;
    QLabel *lblHDD = nullptr;
    EllipsisLabel *lblOS = nullptr;
    EllipsisLabel *lblLevel = nullptr;
    EllipsisLabel *lblPCName = nullptr;
    EllipsisLabel *lblUserName = nullptr;
    EllipsisLabel *lblIP = nullptr;
    EllipsisLabel *lblStatus = nullptr;
    QLabel *WarningSpeed = nullptr;
    QLabel *WarningMem = nullptr;
    QLabel *WarningHDD = nullptr;
    QFrame *Bevel1 = nullptr;
    QPushButton *btnOk = nullptr;
    QTimer *Timer1 = nullptr;
    QLabel *Image1 = nullptr;
};
