// The unit of TSummaryForm, the experiment summary viewer.
#pragma once

#include <QDialog>
#include <QString>

#include <memory>

class QAction;
class QFileDialog;
class QMenu;
class QPrinter;
class QPushButton;
class QTextEdit;
class TSizeGripPanel;

// The read-only viewer of an experiment's summary text: print, copy and save as rich text.
class TSummaryForm : public QDialog
{
    Q_OBJECT
public:
    TSummaryForm(QWidget *owner, const QString &summaryText);
    ~TSummaryForm() override;

    // The text as its opener gave it; the rich edit shows it with line breaks of its own.
    const QString &summaryText() const { return SummaryText; }
    // The printer the print dialog sets up and the summary prints on.
    QPrinter *printer() const { return m_printer.get(); }

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void FormShow();
    void FormResize();
    // Shows the print dialog; on acceptance prints (PrintDlg1Accept).
    void PrintDlg1Execute();
    void PrintDlg1Accept();
    void Copy1Click();
    void btnSaveClick();
    void btnHelpClick();

    QString SummaryText;

    QTextEdit *ExpSummaryEdit1 = nullptr;
    TSizeGripPanel *SizeGripPanel1 = nullptr;
    QPushButton *btnPrint = nullptr;
    QPushButton *btnSave = nullptr;
    QPushButton *btnCopy = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnHelp = nullptr;
    QObject *ExpSummaryActionList1 = nullptr;
    QAction *PrintDlg1 = nullptr;
    QMenu *ExpSummaryMenu1 = nullptr;
    QFileDialog *SaveDialog1 = nullptr;
    std::unique_ptr<QPrinter> m_printer;
};
