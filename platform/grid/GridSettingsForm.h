#pragma once

#include <QDialog>
#include <QList>
#include <QString>

#include <functional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QLineEdit;
class QSpinBox;
class QTabWidget;
class QWidget;

// A settings dialog of the grid kit: pages on tabs, OK and Cancel. Each page edits the
// dialog's copy of the settings; OK runs what the pages gave to onAccept.
class GridSettingsWindow : public QDialog
{
public:
    GridSettingsWindow(const QString &name, const QString &caption, QWidget *parent);

    void addPage(QWidget *page, const QString &title);
    void onAccept(std::function<void()> store);

private:
    QTabWidget *m_tabs;
    QList<std::function<void()>> m_stores;
};

// Builds one page of the grid kit's settings dialogs: labelled fields one under another,
// each named so that code and tests find it.
class GridSettingsForm
{
public:
    explicit GridSettingsForm(QWidget *dialog);

    QWidget *page() const { return m_page; }
    void addRow(const QString &label, QWidget *field);

    QComboBox *combo(const char *name, const QString &label);
    QCheckBox *check(const char *name, const QString &text, bool checked);
    QLineEdit *line(const char *name, const QString &label, const QString &text);
    QSpinBox *number(const char *name,
                     const QString &label,
                     int value,
                     int minimum,
                     int maximum,
                     const QString &suffix = QString());
    QDoubleSpinBox *millimetres(const char *name,
                                const QString &label,
                                double value,
                                double minimum = 0.0,
                                double maximum = 100.0);
    // A line of explanation under the fields.
    void note(const QString &text);

private:
    QWidget *m_page;
    QFormLayout *m_form;
};
