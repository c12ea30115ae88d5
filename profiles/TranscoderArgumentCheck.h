#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

// How the transcoder reads the words a profile adds to its command line, so that no profile value
// becomes a file of its own, ends the options, or makes the transcoder read or write a file the
// user did not choose. Its tables were read off ffmpeg 5.1's help and its answers to each option.
class TranscoderArgumentCheck
{
    Q_DECLARE_TR_FUNCTIONS(TranscoderArgumentCheck)

public:
    enum class Fault {
        None,
        BareWord,     // not an option where one is read: another input or output file ("-" too)
        EndsOptions,  // "--": every word after it is a file
        MissingValue, // the last option takes a value the profile does not give
        FileOption,   // an option that reads or writes a file, or opens a device
        FileMuxer,    // a format that writes files beside the output
        FileFilter,   // a filter that reads or writes files or loads code
        FileParameter // a setting inside an option's value that names a file
    };

    struct Finding
    {
        Fault fault = Fault::None;
        QString word; // the word (or the filter, or the setting) at fault

        explicit operator bool() const { return fault != Fault::None; }
    };

    // What a typed value of a switch must look like.
    enum class Kind {
        Word, // one word, not beginning with "-"
        Size,
        FrameRate,
        BitRate,
        Aspect,
        WholeNumber,
        Number
    };

    // The words the transcoder gets from profile text: cut at blanks, as the command line is.
    static QStringList words(const QString &text);

    // Reads the words as the transcoder reads options and reports the first fault.
    static Finding scan(const QStringList &words);

    // Whether an option word (such as "-c:v") is followed by a value of its own.
    static bool takesValue(const QString &option);

    // The kind a typed value of that switch has (the stream specifier does not count).
    static Kind kindOf(const QString &option);
    // Whether a typed text is one of that kind (and so one word).
    static bool fits(Kind kind, const QString &text);

    // The user's messages.
    static QString refusal(const QString &profile, const QString &parameter, const QString &value,
                           const Finding &finding);
    static QString typedRefusal(const QString &profile, const QString &parameter, const QString &value, Kind kind);
};
