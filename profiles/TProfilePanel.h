#pragma once

#include "profiles/ProfileChoices.h"
#include "profiles/ProfileFile.h"

#include <QPointer>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QWidget>

class HardwareEncoderCheck;
class QLabel;
class QPushButton;
class QScrollArea;
class TValueListEditor;

// The collapsible key/value groups that show a profile's parameters.
//
// Two uses:
//  - Kind::DetailPanel: the main window's "Profile Detail" panel. Groups Output, Video, Audio
//    and Advanced; key column 95 wide; ShowProfile takes the profile's output extension;
//    a "Custom Size" choice in the "Video Size" row emits CustomSizeRequested, a "Custom size"
//    choice in the "Target Size" row TargetSizeRequested; a double-click on a header bar toggles
//    its group like the button.
//  - Kind::ProfileEditor: the Settings dialog's profile editor. Groups Video, Audio and
//    Advanced only (vleOutput, panOutput and btnOutput stay null); columns 160 and 200 at
//    design, the value column following the width; no output extension, no custom size or
//    target size request; header bars ignore clicks, only the buttons collapse.
//
// Both: rows are found by key without regard to letter case (first match). ShowProfile
// replaces the rows of Video, Audio and Advanced; a mouse press in a group repaints all groups
// so that only the focused group marks its current key cell.
class TProfilePanel : public QWidget
{
    Q_OBJECT

public:
    enum class Kind { DetailPanel, ProfileEditor };

    // Height of one row as ShowProfile sizes the groups (17-pixel cell + 1-pixel grid line).
    static constexpr int RowPitch = 18;

    explicit TProfilePanel(Kind kind, QWidget *parent = nullptr);

    Kind PanelKind() const { return FKind; }

    // Loads the profile at path into Video, Audio and Advanced. Returns false and changes
    // nothing when no file exists there. A parameter whose "Sort" is not 1, 2 or 3 goes to the
    // group of the parameter before it; the first one then goes to Advanced. A pick-list
    // "Index" outside its items throws EListError(index): the rows appended so far stay, the
    // heights are not adjusted and the file is not written back. A value the transcoder must not
    // get (CheckProfileValues; in the detail panel also a free text not of its switch's kind)
    // throws TessivoError before any row is shown. After showing, every profile
    // group is sized to rows x 18 (an empty group counts one row) and its first row is current.
    bool ShowProfile(const QString &path);
    // "." + the "Type" of the profile shown last (DetailPanel only); empty until one was shown.
    QString OutputExtension() const { return FOutputExtension; }
    // What the Video, Audio and Advanced groups show now, the names' own hardware-encoder marks
    // left out, with the output extension of the profile shown last. A run takes these.
    const ProfileChoices &Choices() const { return FChoices; }

    // DetailPanel: the hardware encoders of a video codec list are tested with that transcoder, off
    // the window's thread, and one that does not work here is shown with NotAvailableSuffix()
    // after its caption. The profile's value of it stays as it is.
    void SetEncoderCheck(HardwareEncoderCheck *check, const QString &transcoder);
    static QString NotAvailableSuffix();

    // Value of the first row with that key, without NotAvailableSuffix(); "" when the group has none.
    static QString RowValue(const TValueListEditor *group, const QString &key);
    // Sets the value of the first row with that key; appends a row when the group has none.
    static void SetRowValue(TValueListEditor *group, const QString &key, const QString &text);

    // The Video row whose "Custom size" choice asks for a size of one's own.
    static QString TargetSizeKey();
    // Whether a shown "Target Size" text is that choice (letter case ignored).
    static bool IsCustomTargetSize(const QString &shown);

    // Collapses a group (height 1, button "+") or expands it (rows x 17 + rows + 1, button "-").
    void ToggleGroup(TValueListEditor *group);
    // Repaints the groups in order Output, Video, Audio, Advanced.
    void RepaintAllGroups();

    // The group of a parameter's Sort (Video, Audio, Advanced).
    TValueListEditor *GroupFor(ProfileGroup group) const;
    // The collapse button that belongs to a group.
    QPushButton *ButtonFor(const TValueListEditor *group) const;

    QScrollArea *ScrollBox1 = nullptr;
    QLabel *panOutput = nullptr;
    QPushButton *btnOutput = nullptr;
    TValueListEditor *vleOutput = nullptr;
    QLabel *panVideo = nullptr;
    QPushButton *btnVideo = nullptr;
    TValueListEditor *vleVideo = nullptr;
    QLabel *panAudio = nullptr;
    QPushButton *btnAudio = nullptr;
    TValueListEditor *vleAudio = nullptr;
    QLabel *panAdvanced = nullptr;
    QPushButton *btnAdvanced = nullptr;
    TValueListEditor *vleAdvanced = nullptr;

public Q_SLOTS:
    void btnOutputClick();
    void btnVideoClick();
    void btnAudioClick();
    void btnAdvancedClick();
    // The custom size trigger: the current row of vleVideo is "Video Size" and reads "Custom Size";
    // likewise for "Target Size" reading "Custom size". In the detail panel it also shows the
    // "Quality" row only while it applies.
    void vleVideoStringsChange();

Q_SIGNALS:
    // The user (or a shown profile) chose "Custom Size" in the "Video Size" row.
    void CustomSizeRequested();
    // The user (or a shown profile) chose "Custom size" in the "Target Size" row.
    void TargetSizeRequested();
    // ShowProfile read the profile's "Type" (DetailPanel only): extension is "." + Type. Sent
    // before the parameters are read, so it holds even when a parameter then fails.
    void OutputExtensionChanged(const QString &extension);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TValueListEditor *AddGroup(QWidget *box, const QString &name, const QString &caption,
                               const QStringList &designRows, QLabel *&bar, QPushButton *&button);
    QList<TValueListEditor *> Groups() const;
    // The group's rows changed: the choices take them afresh.
    void TakeChoices(ProfileGroup group);
    static QString WithoutNotAvailable(QString value);
    static void PaintBarText(QLabel *bar);
    // Marks the hardware encoders of the shown rows whose test says they do not work here.
    void MarkEncoderRows();

    // A pick list of the shown profile that chooses a video encoder.
    struct EncoderRow
    {
        TValueListEditor *group = nullptr;
        QString key;
        QStringList captions;
        QStringList values;
    };
    QList<EncoderRow> FEncoderRows;
    QPointer<HardwareEncoderCheck> FEncoderCheck;
    QString FTranscoder;
    // The transcoder value the Video row with that key shows ("" when there is none).
    QString VideoRowValue(const QString &key) const;
    // Shows the "Quality" row when the video is encoded by an encoder with a quality mode at the
    // "Auto" bit rate, hides it otherwise (detail panel only; the profile editor shows every row).
    void UpdateQualityRow();

    Kind FKind;
    QString FOutputExtension;
    ProfileChoices FChoices;
    // Captions and values of the Video group's pick lists of the profile shown, by key in lower case.
    QHash<QString, QPair<QStringList, QStringList>> FVideoLists;
};
