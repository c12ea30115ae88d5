/*
 * Implements each service interface for benchmarks so that nothing waits on a person or touches
 * the desktop: errors are printed to stderr, other messages are dropped, questions are answered
 * yes, file dialogs return nothing, and open, power-off, sleep and notify do nothing.
 * QuietServices owns one of each and builds a Services from them.
 */
#pragma once

#include "platform/Services.h"

#include <cstdio>

// Services for the benchmarks: no dialogs, nothing opened or powered off; errors go to stderr.
class QuietMessages : public IMessages
{
public:
    void information(QWidget *, const QString &, const QString &) override {}
    void plain(QWidget *, const QString &) override {}
    // Always answers yes, so every confirmation the program asks for goes ahead without a dialog.
    bool askYesNo(QWidget *, const QString &, const QString &, DefaultAnswer) override { return true; }
    void error(QWidget *, const QString &text) override { std::fprintf(stderr, "error: %s\n", qPrintable(text)); }
};

class NoDialogs : public IFileDialogs
{
public:
    QStringList openFiles(QWidget *, const QList<FileFilter> &) override { return {}; }
    QString saveFile(QWidget *, const QString &, const QList<FileFilter> &, const QString &) override { return {}; }
    // Returns false, as a cancelled folder choice would, and leaves the out string as it was.
    bool SelectFolder(QWidget *, const QString &, const QString &, QString &) override { return false; }
};

class NoDesktop : public IDesktop
{
public:
    void open(const QString &) override {}
};

class NoPowerOff : public IPowerOff
{
public:
    void powerOff() override {}
};

class NoSleepInhibitor : public ISleepInhibitor
{
public:
    void inhibit() override {}
    void release() override {}
};

class NoNotifier : public INotifier
{
public:
    void notify(const QString &, const QString &) override {}
};

struct QuietServices
{
    QuietMessages messages;
    NoDialogs dialogs;
    NoDesktop desktop;
    NoPowerOff power;
    NoSleepInhibitor sleep;
    NoNotifier notifier;
    // Declared after the members it is built from, so that they are constructed before it.
    Services services{messages, dialogs, desktop, power, sleep, notifier};
};
