/*
 * Implements the message, file dialog, desktop and power-off services over Qt widgets,
 * QDesktopServices and logind on the system bus. Every box and dialog runs modally through exec
 * and returns only once it is answered. Both file dialogs share QtFilterText to turn a FileFilter
 * list into QFileDialog's filter string. Cancelling gives an empty or false result rather than an
 * error.
 */
#include "platform/QtServices.h"

#include <QApplication>
#include <QDBusInterface>
#include <QDBusConnection>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

namespace {

// A message box that waits for its answer.
QMessageBox::StandardButton ShowBox(QWidget *owner, QMessageBox::Icon icon, const QString &caption, const QString &text,
                                   QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                   QMessageBox::StandardButton defaultButton = QMessageBox::NoButton)
{
    QMessageBox box(icon, caption, text, buttons, owner);
    // NoButton leaves the choice of default to QMessageBox.
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    // For standard buttons exec returns the pressed button's value, so it casts back to
    // StandardButton.
    return QMessageBox::StandardButton(box.exec());
}

} // namespace

void QtMessages::information(QWidget *owner, const QString &caption, const QString &text)
{
    ShowBox(owner, QMessageBox::Information, caption, text);
}

void QtMessages::warning(QWidget *owner, const QString &caption, const QString &text)
{
    ShowBox(owner, QMessageBox::Warning, caption, text);
}

void QtMessages::plain(QWidget *owner, const QString &text)
{
    // No caption is passed here, so the application's name titles the box.
    ShowBox(owner, QMessageBox::NoIcon, QApplication::applicationName(), text);
}

bool QtMessages::askYesNo(QWidget *owner, const QString &caption, const QString &text, DefaultAnswer defaultAnswer)
{
    const QMessageBox::StandardButton defaultButton =
        defaultAnswer == DefaultAnswer::Yes ? QMessageBox::Yes : QMessageBox::No;
    // Any answer other than Yes counts as no.
    return ShowBox(owner, QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No, defaultButton)
           == QMessageBox::Yes;
}

void QtMessages::error(QWidget *owner, const QString &text)
{
    ShowBox(owner, QMessageBox::Critical, QApplication::applicationName(), text);
}

QString QtFilterText(const QList<FileFilter> &filters)
{
    QStringList entries;
    for (const FileFilter &f : filters) {
        // QFileDialog reads the patterns from the parentheses; blanks separate them there.
        QString patterns = f.pattern;
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // A description that already ends with its patterns ("AVI Files (*.avi)") shows them once,
        // written the way the dialog reads them.
        const QString own = QStringLiteral("(") + f.pattern + QStringLiteral(")");
        // With the pattern "*.avi;*.divx" and the description "AVI Files (*.avi;*.divx)", this
        // gives "AVI Files (*.avi *.divx)"; a plain "Video" description takes the else branch and
        // gives "Video (*.avi *.divx)".
        if (!f.pattern.isEmpty() && f.description.endsWith(own))
            entries << f.description.left(f.description.size() - own.size()) + QStringLiteral("(") + patterns.trimmed()
                           + QStringLiteral(")");
        else
            entries << QStringLiteral("%1 (%2)").arg(f.description, patterns.trimmed());
    }
    // An empty list gives an empty string.
    return entries.join(QStringLiteral(";;"));
}

QStringList QtFileDialogs::openFiles(QWidget *owner, const QList<FileFilter> &filters)
{
    QFileDialog dialog(owner);
    // Several files can be chosen, and each must exist.
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setNameFilter(QtFilterText(filters));
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

QString QtFileDialogs::saveFile(QWidget *owner, const QString &defaultSuffix, const QList<FileFilter> &filters,
                                const QString &startPath)
{
    QFileDialog dialog(owner);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The dialog does not ask before an existing file is chosen.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // The suffix is stored without its dot, so ".mp4" and "mp4" both become "mp4".
    dialog.setDefaultSuffix(defaultSuffix.startsWith(QLatin1Char('.')) ? defaultSuffix.mid(1) : defaultSuffix);
    dialog.setNameFilter(QtFilterText(filters));
    // A folder opens the dialog inside it; any other non-empty path is preselected as the file,
    // even when it does not exist.
    if (QFileInfo(startPath).isDir())
        dialog.setDirectory(startPath);
    else if (!startPath.isEmpty())
        dialog.selectFile(startPath);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

bool QtFileDialogs::SelectFolder(QWidget *owner, const QString &title, const QString &root, QString &folder)
{
    // A folder that no longer exists is dropped, so the dialog starts at root instead; after a
    // cancel, folder stays cleared.
    if (!QFileInfo(folder).isDir())
        folder.clear();
    QString start = folder.isEmpty() ? root : folder;
    const QString chosen = QFileDialog::getExistingDirectory(owner, title, start, QFileDialog::ShowDirsOnly);
    if (chosen.isEmpty())
        return false;
    folder = QDir::toNativeSeparators(chosen);
    return true;
}

void QtDesktop::open(const QString &pathOrAddress)
{
    const QUrl url = pathOrAddress.contains(QStringLiteral("://")) || pathOrAddress.startsWith(QStringLiteral("mailto:"))
                         ? QUrl(pathOrAddress)
                         : QUrl::fromLocalFile(pathOrAddress);
    // The result of openUrl is dropped, so a failure to open shows nothing.
    QDesktopServices::openUrl(url);
}

void LogindPowerOff::powerOff()
{
    // A refusal (no privilege, policy) is not reported: the program closes all the same.
    QDBusInterface logind(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                          QStringLiteral("org.freedesktop.login1.Manager"), QDBusConnection::systemBus());
    // isValid is false when the bus or logind cannot be reached, and then nothing is asked.
    if (logind.isValid())
        logind.call(QStringLiteral("PowerOff"), false);
}
