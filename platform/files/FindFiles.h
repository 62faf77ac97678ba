#pragma once

#include <QDialog>

class QLineEdit;
class QListWidget;
class QLabel;
class QPushButton;

// A small window that finds files by name below a folder and opens the one the user
// double-clicks.
class FindFilesWindow : public QDialog
{
    Q_OBJECT

public:
    explicit FindFilesWindow(QWidget *owner = nullptr);

    void setFolder(const QString &folder);
    void setPattern(const QString &pattern);
    // Searches now; the list shows what was found. Messages run while it searches.
    void find();
    // True while a search runs.
    bool searching() const { return m_searching; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void findOrStop();
    void browse();
    void openItem();

    QLineEdit *m_folder = nullptr;
    QLineEdit *m_pattern = nullptr;
    QListWidget *m_results = nullptr;
    QLabel *m_count = nullptr;
    QPushButton *m_findButton = nullptr;
    bool m_searching = false;
    bool m_stopRequested = false;
};

// Opens the desktop's own search window when it has one, else a FindFilesWindow owned by
// `owner` (shown modeless and freed when closed).
void ExecuteFindFiles(QWidget *owner);
