// The unit of TExperimentTreeForm, the experiment set-up tree.
#pragma once

#include "common/ExperimentRecord.h"

#include <QDialog>
#include <QList>
#include <QString>

class QKeyEvent;
class QPushButton;
class QTreeWidget;

// One line of the set-up tree: its text, whether it shows its own lines, and those lines.
struct SetupTreeLine
{
    QString text;
    bool expanded = false;
    QList<SetupTreeLine> lines;
};

// The set-up tree of an experiment: the root "Experiment ID: ..." with its twelve groups
// (device, name, description, notes, contacts, schedule, wells, filters, temperatures,
// shaking, graph settings, protection), each line's text as the set-up gives it and each
// group expanded or not. Raises ListIndexError for a list with fewer items than a line reads
// and ConvertError for an item read as a whole number that is none; nothing is built then.
SetupTreeLine ExperimentSetupTree(const ExperimentSetup &setup);

// Shows an experiment's set-up as a read-only tree of text lines, in a modal window that
// Enter and Esc both close.
class TExperimentTreeForm : public QDialog
{
    Q_OBJECT

public:
    // Builds the tree of setup; raises (see ExperimentSetupTree) and is then never shown.
    TExperimentTreeForm(QWidget *owner, const ExperimentSetup &setup);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Fills ObjTreeView from Setup and selects the root.
    void BuildExperimentTree();
    void buildWindow();

    ExperimentSetup Setup;

    QTreeWidget *ObjTreeView = nullptr;
    QPushButton *btnOk = nullptr;
};
