#pragma once

#include <QString>
#include <QStringList>

// What a run's profile switches say about streams copied without re-encoding ("-c:v copy",
// "-c:a copy"), and the switches left for the transcoder. A switch that changes the picture or the
// sound (size, frame rate, filters, sample rate, channels) cannot apply to a copied stream: ffmpeg
// refuses a filter and ignores the rest without a word, so they are taken out and named in a note.
struct CopiedStreams
{
    bool video = false;
    bool audio = false;
    QString arguments; // the profile switches without those that cannot apply, as " switch value ..."
    QStringList notes;
};

CopiedStreams PlanCopiedStreams(const QString &profileArguments);
