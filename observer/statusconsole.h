// The unit of TObserverForm, the device selection window.
#pragma once

#include "net/netio.h"

#include <QDialog>
#include <QString>

class QAbstractButton;
class QGroupBox;
class QHeaderView;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QTimer;

// The "Select Devices" window: lists the eight analysers with the experiment each one has,
// lets the user tick the available ones and opens a control window for each ticked one.
class TObserverForm : public QDialog
{
    Q_OBJECT

public:
    explicit TObserverForm(QWidget *owner);
    ~TObserverForm() override;

    bool LoadFailed = false;

    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Builds or rebuilds the list; on failure it has shown its messages and set LoadFailed.
    void UpdateDeviceList();
    // Whether the table has rows (Failed after a message).
    RowPresence CountTableRows(const QString &table);
    // Reads the default configuration's device list and sets the items' availability and
    // texts; false when the request or the decoding failed.
    bool ReadDeviceConfig();
    // True when the table has a row for the device; its experiment ID and status are then
    // the last ones read.
    bool ReadDeviceExperiment(const QString &table, const QString &device);

    void btnOkClick();
    void btnCancelClick();
    void btnHelpClick();
    void DeviceListBox1Click();
    void DeviceListBox1ClickCheck();
    void Timer2Timer();
    void Timer3Timer();

    void buildWindow();
    QListWidgetItem *item(int device) const;
    void setItemEnabled(QListWidgetItem *item, bool enabled);
    void setItemText(QListWidgetItem *item, const QString &text);
    bool anyTicked() const;
    void onItemChanged();
    void alignColumnTitles();

    QString m_experimentId;
    QString m_experimentStatus;
    // While the list is built, check changes are no user action.
    bool m_building = false;
    // While Open creates the control windows; a second Open meanwhile does nothing.
    bool m_opening = false;

    QGroupBox *GroupBox1 = nullptr;
    QListWidget *DeviceListBox1 = nullptr;
    QAbstractButton *btnOk = nullptr;
    QAbstractButton *btnCancel = nullptr;
    QAbstractButton *btnHelp = nullptr;
    QLabel *Image1 = nullptr;
    QTimer *Timer2 = nullptr;
    QTimer *Timer3 = nullptr;
    QHeaderView *HeaderControl1 = nullptr;
};

extern TObserverForm *ObserverForm;
