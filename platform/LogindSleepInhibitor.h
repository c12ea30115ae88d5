#pragma once

#include "platform/Services.h"

#include <QDBusUnixFileDescriptor>

// Asks logind on the system bus for a "sleep:idle" block. logind keeps the block while the
// descriptor it hands out stays open; releasing closes it.
class LogindSleepInhibitor : public ISleepInhibitor
{
public:
    ~LogindSleepInhibitor() override = default;
    void inhibit() override;
    void release() override;
    bool isHeld() const { return FBlock.isValid(); }

private:
    QDBusUnixFileDescriptor FBlock;
};
