// A Tessivo main window driven as a user would: it starts on the given program folder with the
// given inputs on its command line (each probed by the transcoder of that folder), gives every
// task a new name and a time range, then presses Start and lets the run go on. It prints
// "started" once the run has begun. Tests kill it while it converts.
//
// Usage: run_batch [--profile NAME] [--rename] [--simultaneous N] PROGRAM_FOLDER OUTPUT_FOLDER INPUT...
// Task i (from 1) is named "take i" with the extension ".avi", from 00:00:00.5 to 00:00:02.
// The options choose the profile (by name) and the General settings of the run.

#include "app/TMainForm.h"
#include "profiles/TProfilePanel.h"
#include "settings/TSettingForm.h"
#include "tasks/TaskListModel.h"
#include "tasks/TaskListView.h"
#include "tasks/TaskOptions.h"
#include "tests/support/TestServices.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList arguments = QApplication::arguments().mid(1);
    QString profile;
    bool rename = false;
    int simultaneous = 0;
    while (arguments.size() > 1 && arguments.first().startsWith(QLatin1String("--"))) {
        const QString option = arguments.takeFirst();
        if (option == QLatin1String("--profile"))
            profile = arguments.takeFirst();
        else if (option == QLatin1String("--rename"))
            rename = true;
        else if (option == QLatin1String("--simultaneous"))
            simultaneous = arguments.takeFirst().toInt();
    }
    if (arguments.size() < 3) {
        std::fprintf(stderr, "usage: run_batch [--profile NAME] [--rename] [--simultaneous N] PROGRAM_FOLDER "
                             "OUTPUT_FOLDER INPUT...\n");
        return 2;
    }
    TestServices ts;
    TMainForm form(arguments.at(0), ts.services, arguments.mid(2));
    form.show();
    form.CompleteStartup();
    form.edtOutputdir->setText(arguments.at(1));
    if (!profile.isEmpty()) {
        form.cmbProfile->setCurrentIndex(form.cmbProfile->findText(profile, Qt::MatchExactly));
        form.cmbProfileChange();
    }
    if (rename)
        form.SettingForm->rdbRename->setChecked(true);
    if (simultaneous > 0)
        form.SettingForm->speSimultaneous->setValue(simultaneous);

    TaskListView *list = form.ltvTask;
    TValueListEditor *grid = form.ProfilePanel->vleOutput;
    for (int row = 0; row < form.Tasks->count(); ++row) {
        list->clearSelection();
        list->setCurrentRow(row);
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
