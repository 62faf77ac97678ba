// The unit of TOpenWorkshopForm, the experiment picker.
#pragma once

#include <QDialog>
#include <QString>

class QPushButton;
class QTreeWidget;

// Lists the finished experiments the server keeps, shows a selected one's summary, asks for
// the pass phrase of a protected one, and hands the chosen experiment's ID, secure flag and
// accepted pass phrase to its caller. The caller shows it modally and deletes it; a result of
// QDialog::Accepted means an experiment was chosen.
class TOpenWorkshopForm : public QDialog
{
    Q_OBJECT

public:
    // Keeps the three pointers, which Open alone writes, and loads the list; when loading
    // fails it has shown its messages and set LoadFailed.
    TOpenWorkshopForm(QWidget *owner,
                      QString *experimentIdOut,
                      bool *secureOut,
                      QString *passPhraseOut);

    // The list's columns.
    enum Column {
        DeviceColumn,
        ExperimentIdColumn,
        NameColumn,
        SecureColumn,
        StatusColumn,
        DateColumn,
        TimeColumn,
        ColumnCount
    };

    bool LoadFailed = false;

    // The text of the last summary request, which the viewer showed; empty after one that
    // failed.
    const QString &lastSummary() const { return Summary; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Sends EXPERIMENTS_DONE_RECORDS and fills the list; true when loaded (possibly no rows).
    bool LoadExperimentList();
    // Sends SUMMARY_FIELD for the experiment and keeps its text in Summary; true when done.
    bool LoadSummaryField(const QString &experimentId);

    void OpenEditView1Change();
    void OpenEditView1ColumnClick(int column);
    void OpenEditView1Resize();
    void btnOkClick();
    void btnSummaryClick();
    void btnHelpClick();

    void buildWindow();
    void fitColumns();
    // The pass-phrase check of a protected row: true when the row is not protected or the
    // server accepted the phrase the user typed (then in *passPhrase).
    bool passPhraseAccepted(const QString &experimentId, bool secure, QString *passPhrase);

    QString *ExperimentIdOut = nullptr;
    QString *PassPhraseOut = nullptr;
    bool *SecureOut = nullptr;
    // The text of the last summary request.
    QString Summary;
    bool m_columnsFitted = false;

    QTreeWidget *OpenEditView1 = nullptr;
    QPushButton *btnSummary = nullptr;
    QPushButton *btnOk = nullptr;
};
