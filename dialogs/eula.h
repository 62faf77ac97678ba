// The Legal window: the licence agreement of the program folder, read-only, with printing.
#pragma once

#include "platform/system/ProgramFolder.h"

#include <QDialog>
#include <QString>

#include <memory>

class QAction;
class QLabel;
class QPrinter;
class QPushButton;
class QTextEdit;

// Shows the licence agreement "EULA.DOC" of the program folder as rich text and prints it.
// When the document is missing or unreadable it has told the user and set LoadFailed; the
// opener then deletes it unshown.
class TEULAForm : public QDialog
{
    Q_OBJECT

public:
    // folder: the program folder, with its trailing separator (another one in tests).
    explicit TEULAForm(QWidget *owner = nullptr, const QString &folder = programFolder());
    ~TEULAForm() override;

    bool LoadFailed = false;

    // Shows the print dialog; when the user accepts it, prints the document.
    void PrintDlg1Execute();
    // Prints the document on printer(), with the window's caption as the job's title.
    void PrintDlg1Accept();
    // The printer that the print dialog sets up.
    QPrinter *printer() const { return m_printer.get(); }

private:
    std::unique_ptr<QPrinter> m_printer;

    QPushButton *btnOk = nullptr;
    QLabel *Image1 = nullptr;
    QTextEdit *RichEdit1 = nullptr;
    QPushButton *btnPrint = nullptr;
    QObject *EulaActionList1 = nullptr;
    QAction *PrintDlg1 = nullptr;
};
