#pragma once

#include <QMainWindow>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QUrl>

class QHelpEngine;
class QLineEdit;
class QTabWidget;

// Shows the pages of a Qt Help file, whose qthelp:// links it resolves through the help engine.
class HelpBrowser : public QTextBrowser
{
    Q_OBJECT
public:
    explicit HelpBrowser(QHelpEngine *engine, QWidget *parent = nullptr);
    QVariant loadResource(int type, const QUrl &name) override;

private:
    QHelpEngine *m_engine = nullptr;
};

// The program's help window: the table of contents and the keyword index beside a topic
// browser, over one help file.
class HelpWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit HelpWindow(const QString &helpFile, QWidget *parent = nullptr);
    ~HelpWindow() override;

    // Shows a page of the help file, given relative to its root ("topics/x.html").
    void showPage(const QString &page);
    // Shows the help file's opening page.
    void showMainPage();
    void showContentsPane();
    void showIndexPane();

    // False when the help file could not be opened; the window then says so.
    bool hasHelpFile() const { return !m_namespace.isEmpty(); }
    HelpBrowser *browser() const { return m_browser; }

private:
    QUrl pageUrl(const QString &page) const;
    void buildActions();
    void selectInContents(const QUrl &page);
    void showMissingFile(const QString &helpFile);

    QTemporaryDir m_collectionDir; // the engine's collection lives only as long as the window
    QHelpEngine *m_engine = nullptr;
    QString m_namespace;
    QTabWidget *m_panes = nullptr;
    QLineEdit *m_indexFilter = nullptr;
    HelpBrowser *m_browser = nullptr;
};
