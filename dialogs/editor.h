// The Quick Edit window: a plain-text editor for one text of its caller.
#pragma once

#include <QDialog>
#include <QString>

#include <memory>

class EditActions;
class NavPanelButton;
class NavPanelHeader;
class QAction;
class QPlainTextEdit;
class QPrinter;
class QPushButton;
class TSizeGripPanel;

// Edits a text that belongs to its caller: OK writes the edited text back into the caller's
// string, every other way out leaves it as it was. A caller's "[none]" opens an empty editor.
// The caller shows it modally and deletes it.
class TEditForm : public QDialog
{
    Q_OBJECT

public:
    // text: the caller's string, which must outlive the window; caption: the window's title.
    TEditForm(QWidget *owner, QString *text, const QString &caption);
    ~TEditForm() override;

    // OK is offered while the editor holds at least one line.
    void QERichEdit1Change();
    void btnOkClick();
    void btnCancelClick();
    // Shows the print dialog; when the user accepts it, prints (PrintDlg1Accept).
    void PrintDlg1Execute();
    // Prints the editor's text on printer(), with the window's caption as the job's title.
    void PrintDlg1Accept();
    // Opens a Character Map of its own, modally.
    void CharMapButtonClick();
    void btnHelpClick();

    // The printer that the print dialog sets up.
    QPrinter *printer() const { return m_printer.get(); }

private:
    void buildWindow();

    QString *m_text = nullptr;
    std::unique_ptr<QPrinter> m_printer;

    NavPanelHeader *JvNavPanelHeader1 = nullptr;
    NavPanelButton *btnPrint = nullptr;
    NavPanelButton *btnCut = nullptr;
    NavPanelButton *btnPaste = nullptr;
    NavPanelButton *btnCharMap = nullptr;
    QPlainTextEdit *QERichEdit1 = nullptr;
    TSizeGripPanel *SizeGripPanel1 = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnHelp = nullptr;
    EditActions *QuickEditActionList1 = nullptr;
    QAction *EditCut1 = nullptr;
    QAction *EditCopy1 = nullptr;
    QAction *EditPaste1 = nullptr;
    QAction *EditSelectAll1 = nullptr;
    QAction *EditUndo1 = nullptr;
    QAction *EditDelete1 = nullptr;
    QAction *PrintDlg1 = nullptr;
};
