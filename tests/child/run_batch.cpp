// A Tessivo main window driven as a user would: it starts on the given program folder with the
// given inputs on its command line (each probed by the transcoder of that folder), gives every
// task a new name and a time range, then presses Start and lets the run go on. It prints
// "started" once the run has begun. Tests kill it while it converts.
//
// Usage: run_batch PROGRAM_FOLDER OUTPUT_FOLDER INPUT...
// Task i (from 1) is named "take i" with the extension ".avi", from 00:00:00.5 to 00:00:02.

#include "app/TMainForm.h"
#include "profiles/TProfilePanel.h"
#include "tasks/TaskOptions.h"
#include "tests/support/TestServices.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>
#include <unistd.h>

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList arguments = QApplication::arguments();
    if (arguments.size() < 4) {
        std::fprintf(stderr, "usage: run_batch PROGRAM_FOLDER OUTPUT_FOLDER INPUT...\n");
        return 2;
    }
    TestServices ts;
    TMainForm form(arguments.at(1), ts.services, arguments.mid(3));
    form.show();
    form.CompleteStartup();
    form.edtOutputdir->setText(arguments.at(2));

    QTreeWidget *list = form.ltvTask;
    TValueListEditor *grid = form.ProfilePanel->vleOutput;
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        list->clearSelection();
        list->setCurrentItem(list->topLevelItem(row));
        form.ltvTaskClick();
        TProfilePanel::SetRowValue(grid, TaskOptionKeys::NewFilename, QStringLiteral("take %1.avi").arg(row + 1));
        TProfilePanel::SetRowValue(grid, TaskOptionKeys::StartTime, QStringLiteral("00:00:00.5"));
        TProfilePanel::SetRowValue(grid, TaskOptionKeys::EndTime, QStringLiteral("00:00:02"));
        form.vleOutputValidate();
    }
    form.tbtnStartClick();
    for (const auto &box : std::as_const(ts.messages.boxes))
        std::fprintf(stderr, "box: %s\n", qPrintable(box.text));
    std::printf("started\n");
    std::fflush(stdout);
    // Never left waiting for ever when nobody comes to kill it.
    QTimer::singleShot(120000, [] { _exit(3); });
    return app.exec();
}
