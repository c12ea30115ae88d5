#pragma once

class QCoreApplication;
class QLocale;

// Installs the program's own translation and Qt's (its standard dialogs and buttons) for the
// language of `locale`; a language without a translation keeps the English texts. Stored files
// (preferences, profiles, the task list) never go through a translation.
void InstallTranslations(QCoreApplication &app, const QLocale &locale);
