// The Character Map window.
#include "dialogs/charmap.h"

#include "platform/help/Help.h"
#include "platform/widgets/CharMap.h"
#include "platform/widgets/NamedButton.h"
#include "windowkit/commandrunner.h"
#include "windowkit/windowparts.h"

#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

TCharMapForm::TCharMapForm(QWidget *owner)
    : QDialog(owner,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                  Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("CharMapForm"));
    setWindowTitle(QStringLiteral("Character Map"));

    Image1 = AddBackgroundImage(this, "Image1");
    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::StyledPanel);
    Bevel1->setFrameShadow(QFrame::Sunken);
    CharMap1 = new CharMap(Bevel1);
    CharMap1->setObjectName(QStringLiteral("CharMap1"));
    QPalette palette = CharMap1->palette();
    palette.setColor(QPalette::Window, QColor(0xBC, 0xDB, 0xFF));
    CharMap1->setPalette(palette);
    auto frame = new QVBoxLayout(Bevel1);
    frame->setContentsMargins(8, 8, 8, 8);
    frame->addWidget(CharMap1, 0, Qt::AlignCenter);

    btnCopy = namedButton(this, "btnCopy", QStringLiteral("Copy"));
    btnCopy->setToolTip(QStringLiteral("Copy selected character to the clipboard"));
    btnOk = namedButton(this, "btnOk", QStringLiteral("Close"));
    btnOk->setDefault(true);
    btnHelp = namedButton(this, "btnHelp", QStringLiteral("Help"));
    LayOutBodyAndButtons(this, Bevel1, {btnCopy}, {btnOk, btnHelp});
    setFixedSize(495, 346);

    connect(CharMap1, &CharMap::mousePressed, this,
            [this](Qt::MouseButton button, const QPoint &position) {
                Commands::run(this, Commands::Local, nullptr,
                              [=, this] { CharMap1MouseDown(button, position); });
            });
    // Nothing to copy while a code without a character is selected.
    connect(CharMap1, &CharMap::selectedCodeChanged, btnCopy,
            [this](int code) { btnCopy->setEnabled(CharMap::hasCharacter(code)); });
    Commands::bind(this, btnCopy, &QPushButton::clicked, Commands::Local,
                   [this] { btnCopyClick(); });
    Commands::bind(this, btnOk, &QPushButton::clicked, Commands::Local, [this] { btnOkClick(); });
    Commands::bind(this, btnHelp, &QPushButton::clicked, Commands::Local,
                   [this] { btnHelpClick(); });
}

void TCharMapForm::CharMap1MouseDown(Qt::MouseButton button, const QPoint &)
{
    if (button == Qt::LeftButton)
        CharMap1->setShowZoomPanel(true);
    else if (button == Qt::RightButton)
        CharMap1->setShowZoomPanel(false);
}

void TCharMapForm::btnCopyClick()
{
    // The character of the code's low eight bits in the ANSI code page; a code that has none
    // leaves the clipboard as it was (Copy is disabled then).
    const QChar selected = CharMap::character(CharMap1->selectedCode());
    if (selected.isNull())
        return;
    QApplication::clipboard()->setText(QString(selected));
}

void TCharMapForm::btnOkClick()
{
    CharMap1->setShowZoomPanel(false);
    // Ends the modal loop of a map opened from Quick Edit; the tool window is only hidden,
    // and the main window frees it on its next idle pass.
    accept();
}

void TCharMapForm::btnHelpClick()
{
    Help::showContext(11, true);
}

void TCharMapForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Centred on the screen the first time; where the user left it when shown again.
    if (!event->spontaneous() && !m_placed) {
        m_placed = true;
        CentreOnScreen(this);
    }
}

void TCharMapForm::keyPressEvent(QKeyEvent *event)
{
    // Close is also the cancel button: Esc runs it, zoom panel and all.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        btnOk->click();
        return;
    }
    QDialog::keyPressEvent(event);
}
