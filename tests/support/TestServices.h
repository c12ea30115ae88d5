#pragma once

#include "platform/Services.h"

#include <QStringList>
#include <functional>

// Records every message box; answers questions with a preset answer.
class RecordingMessages : public IMessages
{
public:
    struct Box
    {
        QString kind; // "information", "warning", "plain", "question", "error"
        QString caption;
        QString text;
        bool yesByDefault = false; // a question whose Enter answers Yes
    };

    void information(QWidget *owner, const QString &caption, const QString &text) override;
    void warning(QWidget *owner, const QString &caption, const QString &text) override;
    void plain(QWidget *owner, const QString &text) override;
    bool askYesNo(QWidget *owner, const QString &caption, const QString &text, DefaultAnswer defaultAnswer) override;
    void error(QWidget *owner, const QString &text) override;

    QList<Box> boxes;
    bool answerYes = true;
    // Runs while a box is "open" (the real box waits there), for example to check the window.
    std::function<void(const Box &)> onBox;

    QStringList errors() const;
};

// Answers the file dialogs and the folder picker as the test presets them.
class ScriptedDialogs : public IFileDialogs
{
public:
    QStringList openFiles(QWidget *owner, const QList<FileFilter> &filters) override;
    QString saveFile(QWidget *owner, const QString &defaultSuffix, const QList<FileFilter> &filters,
                     const QString &startPath) override;
    bool SelectFolder(QWidget *owner, const QString &title, const QString &root, QString &folder) override;

    QStringList filesToOpen;      // empty: the dialog is cancelled
    QString fileToSave;           // empty: cancelled
    QString folderToSelect;       // empty: cancelled
    QList<FileFilter> lastFilters;
    QString lastTitle;
    QString lastSaveSuffix;
    QString lastSaveStart;
    int openCount = 0;
};

// Records what would have been opened through the desktop.
class RecordingDesktop : public IDesktop
{
public:
    void open(const QString &pathOrAddress) override { opened << pathOrAddress; }
    QStringList opened;
};

// Counts power-off requests; never powers anything off.
class RecordingPowerOff : public IPowerOff
{
public:
    void powerOff() override { ++requests; }
    int requests = 0;
};

// Follows the inhibitor's state and counts how often it was taken.
class RecordingSleepInhibitor : public ISleepInhibitor
{
public:
    void inhibit() override
    {
        if (!held)
            ++taken;
        held = true;
    }
    void release() override { held = false; }
    bool held = false;
    int taken = 0;
};

// Records the notifications as "summary|body".
class RecordingNotifier : public INotifier
{
public:
    void notify(const QString &summary, const QString &body) override { shown << summary + QLatin1Char('|') + body; }
    QStringList shown;
};

// All the doubles, with the Services view over them.
struct TestServices
{
    RecordingMessages messages;
    ScriptedDialogs dialogs;
    RecordingDesktop desktop;
    RecordingPowerOff power;
    RecordingSleepInhibitor sleep;
    RecordingNotifier notifier;
    Services services{messages, dialogs, desktop, power, sleep, notifier};
};
