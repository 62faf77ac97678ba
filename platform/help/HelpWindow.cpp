#include "platform/help/HelpWindow.h"

#include <QAction>
#include <QFileInfo>
#include <QHelpContentModel>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexWidget>
#include <QHelpLink>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The opening page, relative to the help file's root; both showMainPage and the Home button lead
// here.
constexpr char MainPage[] = "topics/index.html";

// The contents entry of a page: a topic entry rather than the chapter that opens with it.
QModelIndex findPageEntry(QHelpContentModel *model, const QModelIndex &parent, const QUrl &page)
{
    // The first matching entry that has children, kept as a fallback in case no matching leaf
    // turns up.
    QModelIndex chapter;
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        // Depth-first, and a leaf found inside wins at once: if a chapter at devices.html has a
        // child entry also at devices.html, the child is returned, not the chapter.
        const QModelIndex inside = findPageEntry(model, index, page);
        if (inside.isValid() && model->rowCount(inside) == 0)
            return inside;
        QHelpContentItem *item = model->contentItemAt(index);
        if (item && item->url() == page) {
            if (model->rowCount(index) == 0)
                return index;
            if (!chapter.isValid())
                chapter = index;
        }
        // A chapter matched deeper counts only when none was found earlier at this level, so the
        // earliest row wins.
        if (!chapter.isValid() && inside.isValid())
            chapter = inside;
    }
    // Invalid when no entry leads to the page.
    return chapter;
}

} // namespace

HelpBrowser::HelpBrowser(QHelpEngine *engine, QWidget *parent)
    : QTextBrowser(parent)
    , m_engine(engine)
{
    setOpenLinks(true);
    setOpenExternalLinks(true);
}

QVariant HelpBrowser::loadResource(int type, const QUrl &name)
{
    // Only qthelp links come from the engine; every other scheme takes the browser's usual lookup.
    if (m_engine && name.scheme() == QLatin1String("qthelp")) {
        const QByteArray data = m_engine->fileData(name);
        // Pages and style sheets are decoded as UTF-8 text; images and other resources go back as
        // raw bytes.
        if (type == QTextDocument::StyleSheetResource || type == QTextDocument::HtmlResource)
            return QString::fromUtf8(data);
        return data;
    }
    return QTextBrowser::loadResource(type, name);
}

HelpWindow::HelpWindow(const QString &helpFile, QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Vastel Lab Network Help"));
    // The help window takes no part in quitting on last-window close, so closing it alone never
    // ends the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(920, 640);

    // A private collection per window: nothing of an earlier run or another copy of the
    // program can point the engine at a stale help file.
    m_engine = new QHelpEngine(m_collectionDir.filePath(QStringLiteral("help.qhc")), this);
    // The collection file does not exist yet; a writable engine may create it, and setupData opens
    // it before the help file is registered.
    m_engine->setReadOnly(false);
    m_engine->setupData();
    // A missing or invalid file leaves m_namespace empty, which makes hasHelpFile false.
    if (QFileInfo::exists(helpFile) && m_engine->registerDocumentation(helpFile))
        m_namespace = QHelpEngineCore::namespaceName(helpFile);

    m_browser = new HelpBrowser(m_engine, this);
    m_browser->setObjectName(QStringLiteral("helpBrowser"));

    QHelpContentWidget *contents = m_engine->contentWidget();
    contents->setObjectName(QStringLiteral("helpContents"));
    contents->setHeaderHidden(true);
    connect(contents, &QHelpContentWidget::linkActivated, m_browser,
            [this](const QUrl &link) { m_browser->setSource(link); });
    // The contents model fills in later; until contentsCreated the tree is empty, so the tree is
    // expanded and the shown page selected only then.
    connect(m_engine->contentModel(), &QHelpContentModel::contentsCreated, contents,
            [this, contents] {
                contents->expandAll();
                selectInContents(m_browser->source());
            });

    auto *indexPane = new QWidget(this);
    auto *indexLayout = new QVBoxLayout(indexPane);
    indexLayout->setContentsMargins(4, 4, 4, 4);
    auto *lookFor = new QLabel(QStringLiteral("&Look for:"), indexPane);
    m_indexFilter = new QLineEdit(indexPane);
    m_indexFilter->setObjectName(QStringLiteral("helpIndexFilter"));
    m_indexFilter->setClearButtonEnabled(true);
    lookFor->setBuddy(m_indexFilter);
    QHelpIndexWidget *index = m_engine->indexWidget();
    index->setObjectName(QStringLiteral("helpIndex"));
    indexLayout->addWidget(lookFor);
    indexLayout->addWidget(m_indexFilter);
    indexLayout->addWidget(index);
    connect(m_indexFilter, &QLineEdit::textChanged, index,
            [index](const QString &text) { index->filterIndices(text, QString()); });
    // Enter opens the keyword currently selected in the filtered list.
    connect(m_indexFilter, &QLineEdit::returnPressed, index,
            &QHelpIndexWidget::activateCurrentItem);
    connect(
        index, &QHelpIndexWidget::documentActivated, m_browser,
        [this](const QHelpLink &document, const QString &) { m_browser->setSource(document.url); });
    // A keyword with several documents opens the first one; no choice is offered.
    connect(index, &QHelpIndexWidget::documentsActivated, m_browser,
            [this](const QList<QHelpLink> &documents, const QString &) {
                if (!documents.isEmpty())
                    m_browser->setSource(documents.first().url);
            });

    m_panes = new QTabWidget(this);
    m_panes->setObjectName(QStringLiteral("helpPanes"));
    m_panes->addTab(contents, QStringLiteral("Contents"));
    m_panes->addTab(indexPane, QStringLiteral("Index"));
    connect(m_panes, &QTabWidget::currentChanged, this, [this](int pane) {
        // Tab 1 is the index pane, added second; switching to it puts the cursor in the filter
        // field.
        if (pane == 1)
            m_indexFilter->setFocus();
    });

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(m_panes);
    splitter->addWidget(m_browser);
    // The browser takes any extra width; the panes start at 260 pixels.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({260, 660});
    setCentralWidget(splitter);

    connect(m_browser, &QTextBrowser::sourceChanged, this, &HelpWindow::selectInContents);

    // Must come after the browser is made, since the toolbar is wired to it.
    buildActions();
    if (hasHelpFile())
        showMainPage();
    else
        showMissingFile(helpFile);
}

HelpWindow::~HelpWindow() = default;

QUrl HelpWindow::pageUrl(const QString &page) const
{
    return QUrl(QStringLiteral("qthelp://%1/help/%2").arg(m_namespace, page));
}

void HelpWindow::showPage(const QString &page)
{
    // Without a help file, the missing-file notice stays in place.
    if (hasHelpFile())
        m_browser->setSource(pageUrl(page));
}

void HelpWindow::showMainPage()
{
    showPage(QString::fromLatin1(MainPage));
}

void HelpWindow::showContentsPane()
{
    // Tab indexes follow the addTab order: 0 is the contents, 1 is the index.
    m_panes->setCurrentIndex(0);
}

void HelpWindow::showIndexPane()
{
    m_panes->setCurrentIndex(1);
    m_indexFilter->setFocus();
    // Selecting the old filter text means the next keystrokes replace it.
    m_indexFilter->selectAll();
}

void HelpWindow::selectInContents(const QUrl &page)
{
    // Several entries may lead to one page; keep the user's choice when it is one of them.
    QHelpContentWidget *contents = m_engine->contentWidget();
    const QModelIndex current = contents->currentIndex();
    if (current.isValid()) {
        if (QHelpContentItem *item = m_engine->contentModel()->contentItemAt(current);
            item && item->url() == page)
            return;
    }
    // Otherwise the best entry for the page is chosen; when none leads there, the selection is
    // left as it is.
    const QModelIndex found = findPageEntry(m_engine->contentModel(), QModelIndex(), page);
    if (found.isValid())
        contents->setCurrentIndex(found);
}

void HelpWindow::buildActions()
{
    QToolBar *bar = addToolBar(QStringLiteral("Navigation"));
    bar->setObjectName(QStringLiteral("helpToolBar"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    QAction *back =
        bar->addAction(style()->standardIcon(QStyle::SP_ArrowBack), QStringLiteral("Back"));
    back->setShortcut(QKeySequence::Back);
    // Stays disabled until the browser reports history; backwardAvailable keeps it in step.
    back->setEnabled(false);
    connect(back, &QAction::triggered, m_browser, &QTextBrowser::backward);
    connect(m_browser, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);

    QAction *forward =
        bar->addAction(style()->standardIcon(QStyle::SP_ArrowForward), QStringLiteral("Forward"));
    forward->setShortcut(QKeySequence::Forward);
    forward->setEnabled(false);
    connect(forward, &QAction::triggered, m_browser, &QTextBrowser::forward);
    connect(m_browser, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);

    QAction *home =
        bar->addAction(style()->standardIcon(QStyle::SP_DirHomeIcon), QStringLiteral("Home"));
    connect(home, &QAction::triggered, this, &HelpWindow::showMainPage);

    // Added to the window rather than the toolbar, so Escape closes the window with no button
    // shown.
    QAction *close = new QAction(QStringLiteral("Close"), this);
    close->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(close, &QAction::triggered, this, &QWidget::close);
    addAction(close);
}

void HelpWindow::showMissingFile(const QString &helpFile)
{
    // The path is escaped so characters such as < or & in it show as written.
    m_browser->setHtml(QStringLiteral("<h2>Help is not available</h2><p>The help file <b>%1</b> "
                                      "could not be opened.</p>")
                           .arg(helpFile.toHtmlEscaped()));
}
