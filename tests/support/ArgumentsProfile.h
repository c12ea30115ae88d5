#pragma once

#include "app/TMainForm.h"
#include "tests/support/ProgramFolder.h"

#include <QComboBox>

// Gives the window a profile whose switches are exactly arguments (" -a x -b y": one read-only
// parameter, the first word its switch and the rest its value; none for ""), of that type, and
// picks it as the user would. Returns false when the window does not show it.
inline bool PickArgumentsProfile(TMainForm &form, const ProgramFolder &folder, const QString &arguments,
                                 const QString &type = QStringLiteral("mp4"))
{
    const QString name = QStringLiteral("Switches");
    const QString words = arguments.trimmed();
    QByteArray text = "[Main]\r\nType=" + type.toUtf8() + "\r\n";
    if (words.isEmpty()) {
        text += "Para=0\r\n";
    } else {
        const QString cmd = words.section(QLatin1Char(' '), 0, 0);
        const QString value = words.section(QLatin1Char(' '), 1);
        text += "Para=1\r\n0=Switches\r\n[Switches]\r\nSort=3\r\nList=0\r\nReadOnly=1\r\ncmd=" + cmd.toUtf8()
                + "\r\nValue=" + value.toUtf8() + "\r\nCaption=" + value.toUtf8() + "\r\n";
    }
    folder.write(QStringLiteral("Profiles/") + name + QStringLiteral(".apf"), text);
    form.RefreshProfileList();
    form.cmbProfile->setCurrentIndex(form.cmbProfile->findText(name));
    form.cmbProfileChange();
    return form.cmbProfile->currentText() == name && form.OutputExtension == QLatin1Char('.') + type;
}
