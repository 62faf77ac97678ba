/*
 * Tests the MessageBox wrapper against a real QMessageBox. onNextModal runs a handler once the
 * next modal box opens, so the test reads what the box shows and answers it by click or key while
 * MessageBox blocks. One test checks that text with markup is shown as plain text under the given
 * title; the data-driven test maps each flag word to the icon shown and to the result returned for
 * Enter or Esc.
 */
#include "platform/MessageBox.h"
#include "tests/support/ModalHelper.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTest>

// The real box, as the user sees it (no hook): text, buttons, default and Esc.
class TestMessageBox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void textIsShownAsItStands();
    void buttonsAndResults_data();
    void buttonsAndResults();
};

void TestMessageBox::textIsShownAsItStands()
{
    const QString text =
        QStringLiteral("Exception while communicating (WSAECONNRESET): <b>reset</b> "
                       "<img src=\"x.png\"> & more");
    QString shown;
    Qt::TextFormat format = Qt::AutoText;
    QString title;
    onNextModal([&](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        QVERIFY(box);
        shown = box->text();
        format = box->textFormat();
        title = box->windowTitle();
        // Clicking OK ends the modal loop so MessageBox can return.
        box->button(QMessageBox::Ok)->click();
    });
    // MessageBox returns the chosen button as an ID value, IDOK here.
    QCOMPARE(MessageBox(text, QStringLiteral("Socket Error"), MB_ICONEXCLAMATION), int(IDOK));
    QCOMPARE(shown, text);
    // PlainText keeps the tags and the ampersand from being rendered as markup.
    QCOMPARE(format, Qt::PlainText);
    QCOMPARE(title, QStringLiteral("Socket Error"));
}

void TestMessageBox::buttonsAndResults_data()
{
    // Each row gives the flags passed, the key pressed in the box, the ID it must return and the
    // icon it must show.
    QTest::addColumn<unsigned>("flags");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("icon");
    QTest::newRow("ok, enter") << 0x0u << int(Qt::Key_Return) << int(IDOK)
                               << int(QMessageBox::NoIcon);
    // With only an OK button, Esc still ends the box with IDOK.
    QTest::newRow("ok, esc") << 0x30u << int(Qt::Key_Escape) << int(IDOK)
                             << int(QMessageBox::Warning);
    QTest::newRow("yes/no, enter takes yes")
        << 0x24u << int(Qt::Key_Return) << int(IDYES) << int(QMessageBox::Question);
    QTest::newRow("yes/no second default")
        << 0x124u << int(Qt::Key_Return) << int(IDNO) << int(QMessageBox::Question);
    QTest::newRow("exit question")
        << 0x50124u << int(Qt::Key_Return) << int(IDNO) << int(QMessageBox::Question);
    QTest::newRow("yes/no/cancel, esc")
        << 0x23u << int(Qt::Key_Escape) << int(IDCANCEL) << int(QMessageBox::Question);
    QTest::newRow("ok/cancel, esc")
        << 0x41u << int(Qt::Key_Escape) << int(IDCANCEL) << int(QMessageBox::Information);
    QTest::newRow("hand icon") << 0x10u << int(Qt::Key_Return) << int(IDOK)
                               << int(QMessageBox::Critical);
}

void TestMessageBox::buttonsAndResults()
{
    QFETCH(unsigned, flags);
    QFETCH(int, key);
    QFETCH(int, result);
    QFETCH(int, icon);
    // The value stays -1 only if the handler never ran.
    int shownIcon = -1;
    onNextModal([&](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        QVERIFY(box);
        shownIcon = int(box->icon());
        // The key goes to the box itself, where Return picks the default button and Esc the escape
        // button.
        QTest::keyClick(box, Qt::Key(key));
    });
    QCOMPARE(MessageBox(QStringLiteral("Are you sure?"), QStringLiteral("Exit"), flags), result);
    QCOMPARE(shownIcon, icon);
}

QTEST_MAIN(TestMessageBox)
#include "tst_messagebox.moc"
