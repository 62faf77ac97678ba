/*
 * Each data row pairs a flags value with the button texts, icon and default button MessageBox
 * should show, the button to press, and the int it must return. DialogScript catches the box while
 * it is open, records what it shows and clicks the named button, and VERIFY_DIALOGS then confirms
 * that the expected box appeared. A second test puts a MessageBoxRecorder in place, so calls
 * return answers without any box being shown. The last test measures the label's height, so a long
 * two-line error text must stay two lines.
 */
#include "platform/MessageBox.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/DialogScript.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

// Message boxes map the Windows flags onto buttons, icon and default button, and answer
// with the Windows result of the button pressed.
class TestMessageBox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void flagsAndResults_data();
    void flagsAndResults();
    void hookRecordsInsteadOfShowing();
    void longLinesAreNotBrokenUp();
};

void TestMessageBox::flagsAndResults_data()
{
    QTest::addColumn<unsigned>("flags");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("defaultButton");
    QTest::addColumn<QString>("press");
    QTest::addColumn<int>("result");
    // With zero flags, the box shows a lone OK, no icon and OK as default.
    QTest::newRow("plain ok") << 0u << QStringList{QStringLiteral("OK")} << int(QMessageBox::NoIcon)
                              << QStringLiteral("OK") << "OK" << int(IDOK);
    QTest::newRow("exclamation") << 0x30u << QStringList{QStringLiteral("OK")}
                                 << int(QMessageBox::Warning) << QStringLiteral("OK") << "OK"
                                 << int(IDOK);
    QTest::newRow("information") << 0x40u << QStringList{QStringLiteral("OK")}
                                 << int(QMessageBox::Information) << "OK"
                                 << "OK" << int(IDOK);
    // Default and pressed buttons differ on purpose: No must be the default while pressing Yes
    // still returns IDYES.
    QTest::newRow("disconnect question yes")
        << 0x124u << QStringList{QStringLiteral("Yes"), QStringLiteral("No")}
        << int(QMessageBox::Question) << QStringLiteral("No") << "Yes" << int(IDYES);
    // The extra high bits must leave the buttons, icon and No default the same as in 0x124.
    QTest::newRow("exit question no")
        << 0x50124u << QStringList{QStringLiteral("Yes"), QStringLiteral("No")}
        << int(QMessageBox::Question) << QStringLiteral("No") << "No" << int(IDNO);
    // OK is the default, but pressing Cancel must return IDCANCEL, not the default's result.
    QTest::newRow("ok cancel") << 0x1u
                               << QStringList{QStringLiteral("OK"), QStringLiteral("Cancel")}
                               << int(QMessageBox::NoIcon) << "OK"
                               << "Cancel" << int(IDCANCEL);
}

void TestMessageBox::flagsAndResults()
{
    QFETCH(unsigned, flags);
    QFETCH(QStringList, buttons);
    QFETCH(int, icon);
    QFETCH(QString, defaultButton);
    QFETCH(QString, press);
    QFETCH(int, result);

    QStringList seenButtons;
    QString seenDefault;
    int seenIcon = -1;
    QString seenTitle, seenText;
    Qt::TextFormat seenFormat = Qt::AutoText;
    DialogScript dialogs;
    // The callback runs while the box is open; the click below closes it so that MessageBox
    // returns.
    dialogs.expect<QMessageBox>([&](QMessageBox *box) {
        seenTitle = box->windowTitle();
        seenText = box->text();
        seenFormat = box->textFormat();
        seenIcon = box->icon();
        // Mnemonic ampersands are stripped so texts such as "&Yes" compare as "Yes".
        for (QAbstractButton *b : box->buttons())
            seenButtons.append(b->text().remove(u'&'));
        if (box->defaultButton())
            seenDefault = box->defaultButton()->text().remove(u'&');
        for (QAbstractButton *b : box->buttons()) {
            if (b->text().remove(u'&') == press)
                b->click();
        }
    });
    // Texts carry server replies and error texts: markup in them is shown as it stands.
    const QString text = QStringLiteral("Are you <b>sure</b>? <img src=\"x.png\"> & more");
    // The text holds markup, an image tag and a bare ampersand; it must come back unchanged and
    // with PlainText format.
    QCOMPARE(MessageBox(text, QStringLiteral("Exit"), flags), result);
    VERIFY_DIALOGS(dialogs);
    QCOMPARE(seenTitle, QStringLiteral("Exit"));
    QCOMPARE(seenText, text);
    QCOMPARE(seenFormat, Qt::PlainText);
    // Both lists are sorted because the order of buttons may vary with the platform style; only
    // the set is compared.
    seenButtons.sort();
    buttons.sort();
    QCOMPARE(seenButtons, buttons);
    QCOMPARE(seenIcon, icon);
    QCOMPARE(seenDefault, defaultButton);
}

void TestMessageBox::hookRecordsInsteadOfShowing()
{
    MessageBoxRecorder recorder;
    // Only the next call is answered with IDNO; the two calls after it get IDYES and IDOK for
    // their flags.
    recorder.answerNext(IDNO);
    QCOMPARE(MessageBox(QStringLiteral("a"), QStringLiteral("b"), 0x124), int(IDNO));
    QCOMPARE(MessageBox(QStringLiteral("c"), QStringLiteral("d"), 0x124), int(IDYES));
    QCOMPARE(MessageBox(QStringLiteral("e"), QStringLiteral("f"), 0x30), int(IDOK));
    // Every call is recorded, including the one given a queued answer.
    QCOMPARE(recorder.count(), 3);
    QCOMPARE(recorder.last().text, QStringLiteral("e"));
    QCOMPARE(recorder.last().flags, 0x30u);
}

void TestMessageBox::longLinesAreNotBrokenUp()
{
    // An error text of two lines a little wider than a box usually is: each stays one line.
    const QString text =
        QStringLiteral("Exception while connecting (WSAECONNREFUSED): Socket Error # 10061\n"
                       "Connection refused.  Server may be down!  Contact your administrator!");
    int textHeight = 0;
    int lineHeight = 0;
    DialogScript dialogs;
    dialogs.expect<QMessageBox>([&](QMessageBox *box) {
        // "qt_msgbox_label" is the object name of QMessageBox's own text label.
        auto label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        QVERIFY(label);
        lineHeight = QFontMetrics(label->font()).lineSpacing();
        // heightForWidth at the label's current width gives the height of the text as wrapped in
        // the box.
        textHeight = label->heightForWidth(label->width());
        box->buttons().first()->click();
    });
    MessageBox(text, QStringLiteral("Socket Error"), MB_ICONEXCLAMATION);
    VERIFY_DIALOGS(dialogs);
    QVERIFY(lineHeight > 0);
    // Below three line spacings means neither line wrapped; for example, with a 16 px spacing the
    // height must stay under 48.
    QVERIFY2(textHeight < 3 * lineHeight, qPrintable(QString::number(textHeight)));
}

QTEST_MAIN(TestMessageBox)
#include "tst_messagebox.moc"
