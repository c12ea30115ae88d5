/*
 * Builds a scroll area of collapsible groups, each a header bar with a collapse button above a
 * TValueListEditor, and fills the Video, Audio and Advanced groups from a profile file.
 * ShowProfile reads the file through the ProfileFile helpers and places each parameter by its
 * group. It records the Video pick lists for VideoRowValue and the encoder-choosing rows for
 * MarkEncoderRows. Every StringsChange of a group runs TakeChoices, so FChoices mirrors the shown
 * rows with the not-available marks stripped. In the detail panel, Video changes also update the
 * Quality row and may emit the size requests; an attached HardwareEncoderCheck marks unusable
 * encoders as its answers arrive.
 */
#include "profiles/TProfilePanel.h"

#include "convert/HardwareEncoderCheck.h"
#include "convert/HardwareEncoders.h"
#include "convert/VideoQuality.h"
#include "platform/ReadableText.h"
#include "platform/TessivoError.h"
#include "profiles/ProfileArguments.h"
#include "profiles/ProfileFile.h"
#include "profiles/TValueListEditor.h"
#include "storage/TNewInifile.h"

#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

namespace {

// These Video keys and choice texts are compared below. "Custom Size" must match exactly; "Custom
// size" is matched only through the case-blind IsCustomTargetSize.
const QString VideoSizeKey = QStringLiteral("Video Size");
const QString CustomSize = QStringLiteral("Custom Size");
const QString QualityKey = QStringLiteral("Quality");
const QString CustomTargetSize = QStringLiteral("Custom size");

// Counts a group's visible rows for sizing. It is used at design time, after ShowProfile, by
// ToggleGroup and by UpdateQualityRow.
int ShownRows(const TValueListEditor *group)
{
    // An empty group still shows its one empty row; hidden rows take no room.
    int rows = 0;
    for (int row = 0; row < group->RowCount(); ++row)
        rows += group->isRowHidden(row) ? 0 : 1;
    return std::max(1, rows);
}

} // namespace

TProfilePanel::TProfilePanel(Kind kind, QWidget *parent) : QWidget(parent), FKind(kind)
{
    setObjectName(QStringLiteral("ProfilePanel"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setAccessibleName(tr("Profile Detail"));
    ScrollBox1->setWidgetResizable(true);
    ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    outer->addWidget(ScrollBox1);

    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("ScrollBox1Contents"));
    box->setAutoFillBackground(true);
    // By role, so a theme changed while the window is open repaints it too.
    box->setBackgroundRole(QPalette::Base);
    auto *stack = new QVBoxLayout(box);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    // Only the detail panel creates the Output group. In the profile editor vleOutput, panOutput
    // and btnOutput stay null, which Groups and ButtonFor allow for.
    if (FKind == Kind::DetailPanel) {
        vleOutput = AddGroup(box, QStringLiteral("Output"), tr("      Output"),
                             {QStringLiteral("New Filename"), QStringLiteral("Start Time"), QStringLiteral("End Time")},
                             panOutput, btnOutput);
        // The task's own options, unlike the profile's keys, are the window's texts: translated.
        vleOutput->SetKeyCaption(vleOutput->FindRow(QStringLiteral("New Filename")), tr("New Filename"));
        vleOutput->SetKeyCaption(vleOutput->FindRow(QStringLiteral("Start Time")), tr("Start Time"));
        vleOutput->SetKeyCaption(vleOutput->FindRow(QStringLiteral("End Time")), tr("End Time"));
        // The Output group draws no read-only rows in silver.
        vleOutput->SetSilverReadOnlyText(false);
        connect(btnOutput, &QPushButton::clicked, this, &TProfilePanel::btnOutputClick);
    }
    vleVideo = AddGroup(box, QStringLiteral("Video"), tr("      Video"),
                        {QStringLiteral("Video Codec"), QStringLiteral("Video Size"), QStringLiteral("Bit Rate"),
                         QStringLiteral("Frame Rate"), QStringLiteral("Aspect"), QStringLiteral("Disable Video")},
                        panVideo, btnVideo);
    vleAudio = AddGroup(box, QStringLiteral("Audio"), tr("      Audio"),
                        {QStringLiteral("Audio Codec"), QStringLiteral("Audio Bitrate"), QStringLiteral("Sample Rate"),
                         QStringLiteral("Channels"), QStringLiteral("Volumn"), QStringLiteral("Disable Audio")},
                        panAudio, btnAudio);
    vleAdvanced = AddGroup(box, QStringLiteral("Advanced"), tr("      Advanced"),
                           {QStringLiteral("Bit Exact Algorithms"), QStringLiteral("Deinterlace")}, panAdvanced,
                           btnAdvanced);
    // The stretch after the last group keeps collapsed groups packed at the top instead of spread
    // over the scroll area's height.
    stack->addStretch(1);
    ScrollBox1->setWidget(box);

    connect(btnVideo, &QPushButton::clicked, this, &TProfilePanel::btnVideoClick);
    connect(btnAudio, &QPushButton::clicked, this, &TProfilePanel::btnAudioClick);
    connect(btnAdvanced, &QPushButton::clicked, this, &TProfilePanel::btnAdvancedClick);
    // Only the focused group marks its current key cell: a press anywhere repaints them all.
    for (TValueListEditor *group : {vleVideo, vleAudio, vleAdvanced})
        connect(group, &TValueListEditor::MouseDown, this, &TProfilePanel::RepaintAllGroups);
    // The choices follow every change of the rows: a profile shown, a pick, a typed text, a size.
    for (const ProfileGroup group : {ProfileGroup::Video, ProfileGroup::Audio, ProfileGroup::Advanced}) {
        // Called once here so FChoices starts from the design rows before any profile is shown;
        // the connection then keeps it current.
        TakeChoices(group);
        connect(GroupFor(group), &TValueListEditor::StringsChange, this, [this, group] { TakeChoices(group); });
    }
    // Only the detail panel reacts to Video changes with the Quality row and the size requests;
    // the profile editor instead widens each key column to 160.
    if (FKind == Kind::DetailPanel)
        connect(vleVideo, &TValueListEditor::StringsChange, this, &TProfilePanel::vleVideoStringsChange);
    else
        for (TValueListEditor *group : {vleVideo, vleAudio, vleAdvanced})
            group->SetKeyColumnWidth(160);
}

// Adds one header bar, its collapse button and its key/value group to box's layout, in that order,
// and hands back bar and button through the reference parameters.
TValueListEditor *TProfilePanel::AddGroup(QWidget *box, const QString &name, const QString &caption,
                                          const QStringList &designRows, QLabel *&bar, QPushButton *&button)
{
    bar = new QLabel(caption, box);
    bar->setObjectName(QStringLiteral("pan") + name);
    bar->setAccessibleName(name);
    bar->setFixedHeight(18);
    bar->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    bar->setAutoFillBackground(true);
    bar->setBackgroundRole(QPalette::Dark);
    // A widget on the shadow colour would otherwise draw with the light one.
    bar->setForegroundRole(QPalette::WindowText);
    PaintBarText(bar);
    QFont barFont = bar->font();
    barFont.setPointSize(8);
    barFont.setBold(true);
    bar->setFont(barFont);
    // The panel filters the bar's events so that eventFilter sees its palette changes and
    // double-clicks.
    bar->installEventFilter(this);

    // The button is a child of the bar, placed at 5,3 with a size of 12x12 inside the 18-pixel
    // bar.
    button = new QPushButton(QStringLiteral("-"), bar);
    button->setObjectName(QStringLiteral("btn") + name);
    button->setAccessibleName(name + QStringLiteral(" collapse"));
    button->setGeometry(5, 3, 12, 12);
    button->setFocusPolicy(Qt::NoFocus);
    QFont buttonFont = button->font();
    buttonFont.setPixelSize(16);
    buttonFont.setBold(true);
    button->setFont(buttonFont);

    auto *group = new TValueListEditor(box);
    group->setObjectName(QStringLiteral("vle") + name);
    group->setAccessibleName(name);
    for (const QString &key : designRows)
        group->AppendRow(key, QString());
    // Example: the six design rows of Video give 6 x 18 = 108 pixels.
    group->setFixedHeight(ShownRows(group) * RowPitch);

    box->layout()->addWidget(bar);
    box->layout()->addWidget(group);
    return group;
}

QList<TValueListEditor *> TProfilePanel::Groups() const
{
    QList<TValueListEditor *> groups;
    if (vleOutput)
        groups << vleOutput;
    groups << vleVideo << vleAudio << vleAdvanced;
    return groups;
}

// Any value other than Video or Audio yields the Advanced group.
TValueListEditor *TProfilePanel::GroupFor(ProfileGroup group) const
{
    switch (group) {
    case ProfileGroup::Video:
        return vleVideo;
    case ProfileGroup::Audio:
        return vleAudio;
    case ProfileGroup::Advanced:
        break;
    }
    return vleAdvanced;
}

QPushButton *TProfilePanel::ButtonFor(const TValueListEditor *group) const
{
    // The null check keeps a null group from matching the null vleOutput of the profile editor.
    if (group && group == vleOutput)
        return btnOutput;
    if (group == vleVideo)
        return btnVideo;
    if (group == vleAudio)
        return btnAudio;
    if (group == vleAdvanced)
        return btnAdvanced;
    return nullptr;
}

bool TProfilePanel::ShowProfile(const QString &path)
{
    // A missing path returns false before anything is cleared, so the rows already shown stay.
    if (!QFileInfo(path).isFile())
        return false;
    for (TValueListEditor *group : {vleVideo, vleAudio, vleAdvanced})
        group->Clear();
    // The encoder rows and Video lists belong to the profile shown, so they go with its rows; the
    // Output group is not cleared.
    FEncoderRows.clear();
    FVideoLists.clear();

    // Owned until the end: an error on the way must not write the file back.
    auto ini = std::make_unique<TNewInifile>(path);
    // A profile whose values would reach the transcoder as more than their switches is not shown.
    // The editor shows the free texts as they are, so that they can be put right there.
    CheckProfileValues(*ini, FKind == Kind::DetailPanel);
    if (FKind == Kind::DetailPanel) {
        // The extension is taken and signalled before any parameter is read, so it stays even if a
        // parameter then throws.
        FOutputExtension = QStringLiteral(".") + ProfileType(*ini);
        FChoices.setOutputExtension(FOutputExtension);
        Q_EMIT OutputExtensionChanged(FOutputExtension);
    }
    const int count = ProfileParameterCount(*ini);
    // A first parameter with no usable Sort lands in Advanced.
    ProfileGroup previous = ProfileGroup::Advanced;
    for (int i = 0; i < count; ++i) {
        const ProfileParameter p = ReadProfileParameter(*ini, i, previous);
        previous = p.group;
        TValueListEditor *group = GroupFor(p.group);
        const int row = group->AppendRow(p.name, QString());
        // This applies the file's ReadOnly flag. A pick-list row is made read-only further down
        // regardless, so its value changes only by picking.
        group->SetReadOnly(row, p.readOnly);
        if (p.isList) {
            const QStringList items = SplitItemList(p.caption);
            group->SetEditStyle(row, PanelRow::EditStyle::PickList);
            group->SetPickList(row, items);
            if (group == vleVideo)
                FVideoLists.insert(p.name.toLower(), {items, SplitItemList(p.value)});
            // An index outside the items throws and leaves the rows appended so far in place. The
            // unique_ptr then destroys ini without writing it back.
            if (p.index < 0 || p.index >= items.size())
                throw EListError(p.index);
            // Example: Caption "Auto,High," with Index 1 shows "High". Index 2 throws, because the
            // text after the last comma is not an item.
            group->SetValue(row, items.at(p.index));
            group->SetReadOnly(row, true);
            const QStringList values = SplitItemList(p.value);
            // Only a "-c:v" or "-vcodec" list is tracked, only when at least one of its values is
            // a known hardware encoder, and only in the detail panel.
            const bool chooses = p.cmd == QLatin1String("-c:v") || p.cmd == QLatin1String("-vcodec");
            if (FKind == Kind::DetailPanel && chooses
                && std::any_of(values.begin(), values.end(), [](const QString &v) { return FindHardwareEncoder(v) != nullptr; }))
                FEncoderRows << EncoderRow{group, p.name, items, values};
        } else {
            // A free-text row shows its Caption as its value.
            group->SetValue(row, p.caption);
        }
    }
    // Reached only when every parameter was read; ownership passes to ReleaseProfile, which writes
    // the file back when it can.
    ReleaseProfile(ini.release());

    // The Quality row and the heights follow the new rows. MarkEncoderRows runs last, once the
    // pick lists it rebuilds exist.
    UpdateQualityRow();
    for (TValueListEditor *group : {vleVideo, vleAudio, vleAdvanced})
        group->setFixedHeight(ShownRows(group) * RowPitch);
    MarkEncoderRows();
    return true;
}

void TProfilePanel::SetEncoderCheck(HardwareEncoderCheck *check, const QString &transcoder)
{
    // The old check's connection to this panel is cut so that its later answers no longer re-mark
    // rows. FEncoderCheck is a QPointer, so a destroyed check reads as null and MarkEncoderRows
    // does nothing.
    if (FEncoderCheck)
        FEncoderCheck->disconnect(this);
    FEncoderCheck = check;
    FTranscoder = transcoder;
    if (check)
        connect(check, &HardwareEncoderCheck::checked, this, [this] { MarkEncoderRows(); });
    MarkEncoderRows();
}

QString TProfilePanel::NotAvailableSuffix()
{
    return QStringLiteral(" ") + tr("(not available here)");
}

void TProfilePanel::MarkEncoderRows()
{
    if (!FEncoderCheck)
        return;
    for (const EncoderRow &entry : FEncoderRows) {
        const int row = entry.group->FindRow(entry.key);
        // An entry whose key no longer has a row is skipped.
        if (row < 0)
            continue;
        const QString shown = RowValue(entry.group, entry.key);
        // Each pass starts again from the file's captions, so the suffix is never added twice.
        QStringList items = entry.captions;
        // Captions and values are paired by position; entries beyond the shorter list stay
        // unmarked.
        for (qsizetype i = 0; i < items.size() && i < entry.values.size(); ++i) {
            if (!FindHardwareEncoder(entry.values[i]))
                continue;
            const std::optional<EncoderUsability> usability = FEncoderCheck->result(FTranscoder, entry.values[i]);
            // With no answer yet, the caption stays plain until checked() runs this method again.
            if (!usability)
                FEncoderCheck->request(FTranscoder, entry.values[i]); // answers through checked()
            else if (!usability->usable)
                items[i] += NotAvailableSuffix();
        }
        entry.group->SetPickList(row, items);
        // The shown value had its suffix stripped, so its index in the plain captions finds the
        // same item. The row switches to that item's marked or unmarked caption only when it
        // differs. Example: with captions A and B and B unusable, a row showing "B" becomes "B" +
        // NotAvailableSuffix().
        const qsizetype chosen = entry.captions.indexOf(shown);
        if (chosen >= 0 && entry.group->Value(row) != items[chosen])
            entry.group->SetValue(row, items[chosen]);
    }
}

void TProfilePanel::TakeChoices(ProfileGroup group)
{
    // Pairs each row's key with its shown value, suffix stripped, in row order, and hands the
    // whole group to FChoices.
    const TValueListEditor *rows = GroupFor(group);
    QList<QPair<QString, QString>> shown;
    for (int row = 0; row < rows->RowCount(); ++row)
        shown.append({rows->Key(row), WithoutNotAvailable(rows->Value(row))});
    FChoices.setGroup(group, shown);
}

QString TProfilePanel::WithoutNotAvailable(QString value)
{
    // Only a trailing suffix is removed; a value with the suffix anywhere else is returned
    // unchanged.
    if (value.endsWith(NotAvailableSuffix()))
        value.chop(NotAvailableSuffix().size());
    return value;
}

QString TProfilePanel::RowValue(const TValueListEditor *group, const QString &key)
{
    const int row = group->FindRow(key);
    if (row < 0)
        return QString();
    return WithoutNotAvailable(group->Value(row));
}

void TProfilePanel::SetRowValue(TValueListEditor *group, const QString &key, const QString &text)
{
    // A missing key appends a row at the end instead of failing; with duplicate keys only the
    // first row is set.
    const int row = group->FindRow(key);
    if (row < 0)
        group->AppendRow(key, text);
    else
        group->SetValue(row, text);
}

void TProfilePanel::ToggleGroup(TValueListEditor *group)
{
    QPushButton *button = ButtonFor(group);
    if (!button)
        return;
    // The button text holds the state: "+" means collapsed, anything else means expanded.
    if (button->text() != QStringLiteral("+")) {
        group->setFixedHeight(1);
        button->setText(QStringLiteral("+"));
    } else {
        const int rows = ShownRows(group);
        // Example: three shown rows give 3 x DefaultRowHeight + 4 pixels.
        group->setFixedHeight(rows * TValueListEditor::DefaultRowHeight + rows + 1);
        button->setText(QStringLiteral("-"));
    }
}

void TProfilePanel::RepaintAllGroups()
{
    // Going through Groups skips the null vleOutput of the profile editor.
    for (TValueListEditor *group : Groups())
        group->RepaintCells();
}

void TProfilePanel::btnOutputClick()
{
    if (vleOutput)
        ToggleGroup(vleOutput);
}

void TProfilePanel::btnVideoClick()
{
    ToggleGroup(vleVideo);
}

void TProfilePanel::btnAudioClick()
{
    ToggleGroup(vleAudio);
}

void TProfilePanel::btnAdvancedClick()
{
    ToggleGroup(vleAdvanced);
}

void TProfilePanel::vleVideoStringsChange()
{
    // The slot is connected only for the detail panel; this check also covers direct calls.
    if (FKind != Kind::DetailPanel)
        return;
    // This runs before the request checks so that the Quality row follows every Video change, even
    // one that opens a size request.
    UpdateQualityRow();
    const QString current = vleVideo->Key(vleVideo->CurrentRow());
    // Only the current row's key decides: a change elsewhere in Video emits nothing, even while
    // Video Size reads Custom Size. Video Size is compared exactly, Target Size without regard to
    // case.
    if (current == VideoSizeKey && RowValue(vleVideo, VideoSizeKey) == CustomSize)
        Q_EMIT CustomSizeRequested();
    else if (current.compare(TargetSizeKey(), Qt::CaseInsensitive) == 0
             && IsCustomTargetSize(RowValue(vleVideo, TargetSizeKey())))
        Q_EMIT TargetSizeRequested();
}

QString TProfilePanel::TargetSizeKey()
{
    return QStringLiteral("Target Size");
}

bool TProfilePanel::IsCustomTargetSize(const QString &shown)
{
    return shown.compare(CustomTargetSize, Qt::CaseInsensitive) == 0;
}

QString TProfilePanel::VideoRowValue(const QString &key) const
{
    const QString shown = RowValue(vleVideo, key);
    // The lookup uses the lower-cased key, matching how ShowProfile stores the lists.
    const auto list = FVideoLists.constFind(key.toLower());
    if (list == FVideoLists.cend())
        return shown;
    const qsizetype k = list->first.indexOf(shown);
    // Example: captions "Auto,1000k," and values ",1000k," turn a shown "Auto" into "" and "1000k"
    // into "1000k". A value list shorter than the captions also gives "" through
    // QStringList::value, and a text not among the captions is returned as shown.
    return k >= 0 ? list->second.value(k) : shown;
}

void TProfilePanel::UpdateQualityRow()
{
    const int row = vleVideo->FindRow(QualityKey);
    if (FKind != Kind::DetailPanel || row < 0)
        return;
    // Only the first word of the codec's value names the encoder passed to HasQualityMode.
    const QString encoder = VideoRowValue(QStringLiteral("Video Codec")).section(QLatin1Char(' '), 0, 0);
    // A chosen bit rate or target size sets the rate itself, so Quality would change nothing.
    const bool applies = HasQualityMode(encoder) && VideoRowValue(QStringLiteral("Bit Rate")).isEmpty()
                         && VideoRowValue(TargetSizeKey()).isEmpty()
                         && VideoRowValue(QStringLiteral("Disable Video")).isEmpty();
    // When the visibility would not change, the method returns and leaves the height as it is.
    if (vleVideo->isRowHidden(row) == !applies)
        return;
    vleVideo->setRowHidden(row, !applies);
    // A collapsed Video group keeps its one-pixel height; the next expand counts the shown rows
    // again.
    if (ButtonFor(vleVideo)->text() != QStringLiteral("+"))
        vleVideo->setFixedHeight(ShownRows(vleVideo) * RowPitch);
}

void TProfilePanel::PaintBarText(QLabel *bar)
{
    // The captions are black as given; on a dark theme's shadow colour they would vanish.
    QPalette barPalette = bar->palette();
    // ReadableTextOn picks the caption colour against the bar's Dark colour, starting from black.
    barPalette.setColor(QPalette::WindowText, ReadableTextOn(barPalette.color(QPalette::Dark), Qt::black));
    bar->setPalette(barPalette);
}

bool TProfilePanel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::PaletteChange
        && (watched == panOutput || watched == panVideo || watched == panAudio || watched == panAdvanced)) {
        // After the caption colour is redone, the palette change is passed on, not consumed.
        PaintBarText(static_cast<QLabel *>(watched));
        return QWidget::eventFilter(watched, event);
    }
    // Only the detail panel toggles a group on a header double-click; in the profile editor
    // double-clicks pass through.
    if (FKind == Kind::DetailPanel && event->type() == QEvent::MouseButtonDblClick) {
        if (watched == panOutput)
            btnOutputClick();
        else if (watched == panVideo)
            btnVideoClick();
        else if (watched == panAudio)
            btnAudioClick();
        else if (watched == panAdvanced)
            btnAdvancedClick();
        else
            return QWidget::eventFilter(watched, event);
        // A double-click on a header bar stops here; all other events go on to QWidget.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
