#pragma once

#include "platform/Services.h"

// Shows notifications through the desktop's notification service on the session bus.
class DesktopNotifier : public INotifier
{
public:
    void notify(const QString &summary, const QString &body) override;
};
