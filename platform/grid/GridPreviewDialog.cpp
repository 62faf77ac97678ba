/*
 * Shows a grid's printed pages one at a time in a modal window and lets the user print them or
 * change the printer. The component's execute() runs a PreviewWindow built on the stack. That
 * window asks the component for its grid and its printer, builds a GridPrintLayout from the grid's
 * model and print settings for that printer, and passes a pointer to the layout, with a page
 * index, to a PageView that paints it. Printer set-up writes the chosen orientation back into the
 * grid's print settings and rebuilds the layout, so the view and any later print both follow it.
 * The view keeps only a pointer into the window's layout, so each rebuild hands it the new one
 * again.
 */
#include "platform/grid/GridPreviewDialog.h"

#include "platform/CursorGuard.h"
#include "platform/ExceptionLog.h"
#include "platform/grid/Grid.h"
#include "platform/grid/GridModel.h"
#include "platform/grid/GridPrint.h"
#include "platform/text/PrintDialog.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <optional>

namespace {

// Shows one page of a layout, scaled to fit, on a grey desk.
class PageView : public QWidget
{
public:
    explicit PageView(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("PageView"));
        setMinimumSize(120, 160);
        // Filling the background with the grey Window colour gives the desk around the page;
        // paintEvent draws only the page and its shadow over it.
        setAutoFillBackground(true);
        QPalette colours = palette();
        colours.setColor(QPalette::Window, QColor(128, 128, 128));
        setPalette(colours);
    }

    // Only the pointer is kept, so the layout must stay alive until the next call to show;
    // update() schedules a repaint instead of painting now.
    void show(const GridPrintLayout *layout, int page)
    {
        m_layout = layout;
        m_page = page;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Without a layout the grey desk stays empty, and an empty paper size would make the scale
        // below a division by zero.
        if (!m_layout || m_layout->paperSize().isEmpty())
            return;
        const QSizeF paper = m_layout->paperSize();
        // The inset is 4 larger on the right and bottom so that the shadow, drawn 4 pixels down
        // and right of the page, still fits.
        const QRectF room = QRectF(rect()).adjusted(10, 10, -14, -14);
        // One factor for both axes keeps the paper's proportions: 4960 x 7016 dots in a 400 x 600
        // room gives min(0.0806, 0.0855) = 0.0806, so the width fills the room and the page is
        // centred vertically.
        const double scale = qMin(room.width() / paper.width(), room.height() / paper.height());
        const QSizeF shown = paper * scale;
        const QPointF origin(room.left() + (room.width() - shown.width()) / 2,
                             room.top() + (room.height() - shown.height()) / 2);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        // The shadow goes first; the page's own white fill in paintPage covers all of it except
        // the offset strip.
        painter.fillRect(QRectF(origin + QPointF(4, 4), shown), QColor(64, 64, 64));
        painter.translate(origin);
        // From here the painter works in the layout's dots, and the clip keeps anything drawn past
        // the paper's edge off the desk.
        painter.scale(scale, scale);
        painter.setClipRect(QRectF(QPointF(0, 0), paper));
        m_layout->paintPage(painter, m_page);
    }

private:
    const GridPrintLayout *m_layout = nullptr;
    int m_page = 0;
};

// The preview window itself.
class PreviewWindow : public QDialog
{
public:
    // The window holds a reference to the component, which must outlive it; execute() keeps the
    // window local, so it does.
    PreviewWindow(GridPreviewDialog &component, QWidget *parent)
        : QDialog(parent)
        , m_component(component)
    {
        setObjectName(QStringLiteral("PreviewWindow"));
        setWindowTitle(component.caption);
        setSizeGripEnabled(true);

        m_print = button("btnPrint", QStringLiteral("Print"));
        m_setup = button("btnPrinterSetup", QStringLiteral("Printer Setup..."));
        m_previous = button("btnPrevious", QStringLiteral("Previous"));
        m_next = button("btnNext", QStringLiteral("Next"));
        m_close = button("btnClose", QStringLiteral("Close"));
        m_pageLabel = new QLabel(this);
        m_pageLabel->setObjectName(QStringLiteral("PageLabel"));
        m_pageLabel->setAlignment(Qt::AlignCenter);
        m_pageLabel->setMinimumWidth(90);
        m_view = new PageView(this);

        auto *bar = new QHBoxLayout;
        bar->setContentsMargins(6, 6, 6, 6);
        bar->setSpacing(4);
        bar->addWidget(m_print);
        bar->addWidget(m_setup);
        bar->addStretch(1);
        bar->addWidget(m_close);
        auto *pages = new QHBoxLayout;
        pages->setContentsMargins(6, 0, 6, 6);
        pages->addWidget(m_previous);
        pages->addWidget(m_pageLabel, 1);
        pages->addWidget(m_next);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addLayout(bar);
        layout->addLayout(pages);
        layout->addWidget(m_view, 1);

        // showPage clamps the index, so Previous on the first page and Next on the last leave the
        // page as it is.
        connect(m_previous, &QPushButton::clicked, this, [this] { showPage(m_page - 1); });
        connect(m_next, &QPushButton::clicked, this, [this] { showPage(m_page + 1); });
        // Print and Printer Setup... can fail, for example when the printer cannot start, so they
        // run through guarded.
        connect(m_print, &QPushButton::clicked, this, [this] { guarded([this] { print(); }); });
        connect(m_setup, &QPushButton::clicked, this,
                [this] { guarded([this] { printerSetup(); }); });
        connect(m_close, &QPushButton::clicked, this, &QDialog::accept);

        resize(component.size);
        // The window is centred on the parent's screen, or on its own screen when it has no
        // parent.
        if (const QScreen *screen = parent ? parent->screen() : this->screen())
            move(screen->availableGeometry().center() - rect().center());
        // layOut must come after the label, buttons and view exist, because showPage writes to all
        // of them.
        layOut();
    }

protected:
    // Page Down or Right goes forward and Page Up or Left goes back; other keys reach QDialog, so
    // Escape still closes the window.
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_PageDown || event->key() == Qt::Key_Right) {
            showPage(m_page + 1);
        } else if (event->key() == Qt::Key_PageUp || event->key() == Qt::Key_Left) {
            showPage(m_page - 1);
        } else {
            QDialog::keyPressEvent(event);
        }
    }

private:
    QPushButton *button(const char *name, const QString &caption)
    {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        // With auto-default off, no button becomes the default that Enter would press.
        b->setAutoDefault(false);
        return b;
    }

    // Commands run from the window's own buttons: an error goes to the exception log
    // rather than through Qt's frames.
    template <typename Command> void guarded(Command command)
    {
        try {
            command();
        } catch (...) {
            ExceptionLog::reportCurrent(this);
        }
    }

    // Emplacing destroys the old layout before the new one is built; showPage then gives the view
    // the new address. The current page is kept where it still exists: on page 5 of 6, a new
    // layout of 3 pages shows page 3. A layout always has at least one page, so the bound is never
    // negative.
    void layOut()
    {
        m_layout.emplace(GridPrintLayout::forPrinter(*m_component.grid()->model(),
                                                     m_component.grid()->printSettings(),
                                                     *m_component.printer()));
        showPage(qBound(0, m_page, m_layout->pageCount() - 1));
    }

    // Every page change comes through here: the index is clamped, the label counts from one, and
    // each button is enabled only while there is a page in its direction.
    void showPage(int page)
    {
        const int count = m_layout->pageCount();
        m_page = qBound(0, page, count - 1);
        m_pageLabel->setText(QStringLiteral("Page %1 of %2").arg(m_page + 1).arg(count));
        m_previous->setEnabled(m_page > 0);
        m_next->setEnabled(m_page + 1 < count);
        m_view->show(&*m_layout, m_page);
    }

    // Printing builds a fresh layout on the printer, prints every page and leaves the window open
    // on the page it showed.
    void print()
    {
        QPrinter &printer = *m_component.printer();
        // Without a printer, or printing to a file not named yet, the set-up comes first.
        const bool unnamedFile =
            printer.outputFormat() == QPrinter::PdfFormat && printer.outputFileName().isEmpty();
        // If the user cancels the set-up that has to come first, nothing is printed.
        if ((!printer.isValid() || unnamedFile) && !printerSetup())
            return;
        // The guard's wait cursor lasts until the printout ends or throws.
        const CursorGuard hourglass;
        printer.setDocName(windowTitle());
        GridPrintLayout::print(*m_component.grid()->model(), m_component.grid()->printSettings(),
                               printer);
    }

    // Returns false, changing nothing, when the user cancels the dialog.
    bool printerSetup()
    {
        QPrinter &printer = *m_component.printer();
        if (!ExecPrintDialog(printer, this))
            return false;
        // The orientation chosen there is the printout's from now on.
        m_component.grid()->printSettings().orientation = printer.pageLayout().orientation();
        // forPrinter sets the printer's orientation from the settings, so writing it there first
        // keeps the user's choice from being undone.
        layOut();
        return true;
    }

    GridPreviewDialog &m_component;
    QPushButton *m_print = nullptr;
    QPushButton *m_setup = nullptr;
    QPushButton *m_previous = nullptr;
    QPushButton *m_next = nullptr;
    QPushButton *m_close = nullptr;
    QLabel *m_pageLabel = nullptr;
    PageView *m_view = nullptr;
    // Held in an optional because a layout is only built by forPrinter, once the printer is known.
    std::optional<GridPrintLayout> m_layout;
    int m_page = 0;
};

} // namespace

// With no parent given, the grid owns the component.
GridPreviewDialog::GridPreviewDialog(Grid *grid, QObject *parent)
    : QObject(parent ? parent : grid)
    , m_grid(grid)
{}

GridPreviewDialog::~GridPreviewDialog() = default;

QPrinter *GridPreviewDialog::printer() const
{
    // Created on the first call only; the member is mutable so that this const accessor can create
    // it.
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return m_printer.get();
}

// The grid's top-level window is the parent, and the preview is destroyed when exec returns.
void GridPreviewDialog::execute()
{
    PreviewWindow window(*this, m_grid->window());
    window.exec();
}
