/*
 * Checks that each text the program's windows draw reaches a readable contrast with what lies
 * behind it, in a light and a dark Fusion theme and after switching from light to dark with the
 * windows open. TextPlaces walks one top-level window's visible, enabled child widgets and
 * records, for each kind of widget, the region its text should occupy, in that window's
 * coordinates. Unreadable then grabs the window and judges each region from the pixels alone.
 * initTestCase must run first so the windows use Fusion, and cleanup puts the light palette back
 * after every row, because the rows change the application-wide palette.
 */
#include "app/TMainForm.h"
#include "tasks/TaskListView.h"
#include "profiles/TProfilePanel.h"
#include "profiles/TTargetSizeForm.h"
#include "profiles/TValueListEditor.h"
#include "settings/TSettingForm.h"
#include "tests/support/AddEnded.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/TestApp.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegion>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QItemSelectionModel>
#include <QTreeView>

#include <cmath>
#include <memory>

// Every text the windows draw must read on the background it is drawn on, in a light and in a
// dark theme. The colours are taken from the rendered picture, not from the code that chose them:
// in each text's place the most frequent colour is the background, and the pixel farthest from it
// is the text.
namespace {

// The accessibility guidelines' minimum ratio for normal-sized text.
constexpr double Readable = 4.5;

double Luminance(QRgb c)
{
    // Turns an sRGB channel into linear light: 0 gives 0 and 255 gives ((1 + 0.055) / 1.055)^2.4 =
    // 1, so white's luminance is 1 and black's is 0.
    const auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

double Contrast(QRgb a, QRgb b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    // The larger luminance goes on top, so the ratio runs from 1 (equal colours) to 21 (white on
    // black: 1.05 / 0.05).
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Fusion's own light theme; its selection blue is darkened to one that white text reads on, so
// that every pair of the theme is readable and a fault found is the windows' own.
QPalette LightPalette()
{
    // The style is created only to read its standard palette; the unique_ptr deletes it on return,
    // after the palette has been copied into p.
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette p = fusion->standardPalette();
    // Only the Active and Inactive groups are darkened; disabled controls are skipped by the walk,
    // so the Disabled highlight is never measured.
    p.setColor(QPalette::Active, QPalette::Highlight, QColor(36, 104, 160));
    p.setColor(QPalette::Inactive, QPalette::Highlight, QColor(36, 104, 160));
    return p;
}

// A dark Fusion theme as desktop users set it up: light text on near-black surfaces.
QPalette DarkPalette()
{
    QPalette p;
    const QColor window(53, 53, 53), base(35, 35, 35), text(230, 230, 230), grey(128, 128, 128);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, QColor(66, 66, 66));
    p.setColor(QPalette::ToolTipBase, window);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, grey);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::red);
    p.setColor(QPalette::Light, QColor(80, 80, 80));
    p.setColor(QPalette::Midlight, QColor(66, 66, 66));
    p.setColor(QPalette::Mid, QColor(45, 45, 45));
    p.setColor(QPalette::Dark, QColor(25, 25, 25));
    p.setColor(QPalette::Shadow, QColor(15, 15, 15));
    p.setColor(QPalette::Link, QColor(42, 130, 218));
    p.setColor(QPalette::Highlight, QColor(42, 130, 218));
    // On this blue (luminance about 0.21), black text gives about 5.3:1 and white only about
    // 4.0:1, below Readable.
    p.setColor(QPalette::HighlightedText, Qt::black);
    // setColor without a group sets every group, so only these three roles differ when greyed.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, grey);
    return p;
}

// A place where a text is drawn, in the coordinates of its window's picture.
struct TextPlace
{
    // The label used in fault lines and matched exactly by has().
    QString what;
    // In window coordinates; it can hold several rectangles once child controls have been cut out
    // of it.
    QRegion area;
};

class TextPlaces
{
public:
    // window must outlive this object, which keeps only the pointer.
    explicit TextPlaces(QWidget *window)
        : FWindow(window)
    {
    }

    // Appended to by collect; a second collect would add every place again.
    QList<TextPlace> places;

    void collect()
    {
        // findChildren is recursive, so the window() check drops widgets that belong to a separate
        // top-level window parented here. QHeaderView derives from QAbstractItemView, so it must
        // be cast before the item-view branch, or it would be walked as a view of cells.
        for (QWidget *w : FWindow->findChildren<QWidget *>()) {
            // Greyed controls are inactive: the guidelines ask no contrast of them.
            if (!w->isVisible() || !w->isEnabled() || w->window() != FWindow)
                continue;
            if (auto *label = qobject_cast<QLabel *>(w))
                addLabel(label);
            else if (auto *header = qobject_cast<QHeaderView *>(w))
                addHeader(header);
            else if (auto *view = qobject_cast<QAbstractItemView *>(w))
                addView(view);
            else if (auto *box = qobject_cast<QGroupBox *>(w))
                addGroupBox(box);
            else if (auto *tabs = qobject_cast<QTabBar *>(w))
                addTabs(tabs);
            else if (auto *button = qobject_cast<QAbstractButton *>(w))
                addButton(button);
            else if (auto *edit = qobject_cast<QLineEdit *>(w))
                addText(edit, edit->text(), edit->rect().adjusted(3, 3, -3, -3));
            else if (auto *combo = qobject_cast<QComboBox *>(w))
                addCombo(combo);
            else if (auto *memo = qobject_cast<QPlainTextEdit *>(w))
                addText(memo->viewport(), memo->toPlainText(), memo->viewport()->rect().adjusted(1, 1, -1, -1));
        }
    }

    bool has(const QString &what) const
    {
        // True when some place carries exactly this label, so a misspelt or renamed text makes it
        // false.
        return std::any_of(places.begin(), places.end(), [&](const TextPlace &p) { return p.what == what; });
    }

private:
    QWidget *FWindow;

    static QString Name(const QWidget *w)
    {
        // Unnamed widgets are labelled by their class name.
        return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    }

    // Where `text` lies in `area` of `w`, with a margin of background around it.
    void addText(QWidget *w, const QString &text, const QRect &area, int flags = Qt::AlignLeft | Qt::AlignVCenter,
                 const QString &what = QString())
    {
        // Blank texts and empty areas add no place: with nothing drawn, Unreadable would see a
        // single colour and report it.
        if (text.trimmed().isEmpty() || area.isEmpty())
            return;
        // The box the text takes inside area under the same alignment; TextShowMnemonic keeps an
        // '&' from being measured as a character. The 2-pixel grow leaves background around the
        // glyphs for the most-frequent-colour count.
        const QRect inked =
            w->fontMetrics().boundingRect(area, flags | Qt::TextShowMnemonic, text).adjusted(-2, -2, 2, 2);
        // Child controls drawn over the text's place (a bar's collapse button) are not its background.
        QRegion seen = QRegion(inked.intersected(area)).intersected(w->visibleRegion());
        // Direct children only; their geometry is in w's coordinates, the same as seen.
        for (const QWidget *child : w->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (child->isVisible())
                seen -= child->geometry();
        // A text wholly covered by children is not measured at all.
        if (seen.isEmpty())
            return;
        // The grabbed picture is of FWindow, so the region is shifted by w's offset inside it.
        seen.translate(w->mapTo(FWindow, QPoint(0, 0)));
        places.append(
            {what.isEmpty() ? Name(w) + QStringLiteral(" \"") + text.trimmed() + QLatin1Char('"') : what, seen});
    }

    // Rich text and pixmaps are skipped, since plain font metrics would not show where they are
    // drawn.
    void addLabel(QLabel *label)
    {
        if (label->textFormat() == Qt::RichText || !label->pixmap().isNull())
            return;
        // The label's own alignment and wrapping, so the measured box lands where the label
        // paints.
        int flags = int(label->alignment());
        if (label->wordWrap())
            flags |= Qt::TextWordWrap;
        addText(label, label->text(), label->contentsRect(), flags);
    }

    void addButton(QAbstractButton *button)
    {
        const auto *tool = qobject_cast<QToolButton *>(button);
        // Icon-only tool buttons draw no text.
        if (tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
            return;
        // The style's contents rectangle excludes the check or radio indicator, so only the
        // caption beside it is measured, left-aligned.
        if (qobject_cast<QCheckBox *>(button) || qobject_cast<QRadioButton *>(button)) {
            QStyleOptionButton opt;
            opt.initFrom(button);
            opt.text = button->text();
            const auto element = qobject_cast<QCheckBox *>(button) ? QStyle::SE_CheckBoxContents
                                                                   : QStyle::SE_RadioButtonContents;
            addText(button, button->text(), button->style()->subElementRect(element, &opt, button));
            return;
        }
        // Push and text tool buttons are measured centred, 1 pixel inside their edge.
        addText(button, button->text(), button->rect().adjusted(1, 1, -1, -1), Qt::AlignCenter);
    }

    void addCombo(QComboBox *combo)
    {
        // Its line edit is a child widget and is reached by the walk as a QLineEdit.
        if (combo->isEditable())
            return; // its line edit is measured itself
        // A hand-built option so the style gives the edit field, the part left of the drop-down
        // arrow where the current text is painted.
        QStyleOptionComboBox opt;
        opt.initFrom(combo);
        opt.editable = false;
        opt.frame = combo->hasFrame();
        opt.subControls = QStyle::SC_All;
        const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField,
                                                           combo);
        addText(combo, combo->currentText(), field.adjusted(1, 1, -1, -1));
    }

    void addGroupBox(QGroupBox *box)
    {
        // The option mirrors the box's title, alignment and flatness so the style's label
        // rectangle matches the painted title.
        QStyleOptionGroupBox opt;
        opt.initFrom(box);
        opt.text = box->title();
        opt.lineWidth = 1;
        opt.midLineWidth = 0;
        opt.textAlignment = box->alignment();
        opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        if (box->isFlat())
            opt.features |= QStyleOptionFrame::Flat;
        const QRect label = box->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, box);
        addText(box, box->title(), label, Qt::AlignCenter);
    }

    void addTabs(QTabBar *tabs)
    {
        // Each tab's text, 3 pixels inside its tab, measured centred.
        for (int i = 0; i < tabs->count(); ++i)
            addText(tabs, tabs->tabText(i), tabs->tabRect(i).adjusted(3, 3, -3, -3), Qt::AlignCenter);
    }

    void addHeader(QHeaderView *header)
    {
        // No model means no header texts to read.
        if (header->isHidden() || !header->model())
            return;
        for (int i = 0; i < header->count(); ++i) {
            if (header->isSectionHidden(i) || header->sectionSize(i) == 0)
                continue;
            const QString text = header->model()->headerData(i, header->orientation()).toString();
            // sectionViewportPosition follows horizontal scrolling, so the rectangle is in the
            // viewport's coordinates, which is the widget passed to addText.
            const QRect section(header->sectionViewportPosition(i), 0, header->sectionSize(i), header->height());
            // Labelled after the header's parent, giving names such as the "ltvTask header" one
            // checked in the test.
            addText(header->viewport(), text, section.adjusted(4, 3, -4, -3), Qt::AlignLeft | Qt::AlignVCenter,
                    Name(header->parentWidget()) + QStringLiteral(" header \"") + text + QLatin1Char('"'));
        }
    }

    void addView(QAbstractItemView *view)
    {
        QAbstractItemModel *model = view->model();
        if (!model)
            return;
        // Each cast is null unless the view is of that type, so the hidden-row and silver checks
        // apply only to matching views.
        const auto *grid = qobject_cast<TValueListEditor *>(view);
        const auto *tree = qobject_cast<QTreeView *>(view);
        const auto *table = qobject_cast<QTableView *>(view);
        // Only top-level rows are walked, which is why the tree's hidden check uses the root as
        // parent.
        for (int row = 0; row < model->rowCount(); ++row) {
            for (int column = 0; column < model->columnCount(); ++column) {
                if ((tree && (tree->isColumnHidden(column) || tree->isRowHidden(row, QModelIndex())))
                    || (table && (table->isColumnHidden(column) || table->isRowHidden(row))))
                    continue;
                // Read-only values are drawn in silver on purpose: they stand for a greyed control.
                if (grid && column == 1 && row < grid->RowCount() && grid->SilverReadOnlyText()
                    && grid->Row(row).readOnly && grid->Row(row).editStyle != PanelRow::EditStyle::PickList)
                    continue;
                const QModelIndex index = model->index(row, column);
                // Clipping to the viewport leaves scrolled-out cells empty, and addText drops
                // them.
                const QRect cell = view->visualRect(index).intersected(view->viewport()->rect());
                addText(view->viewport(), index.data().toString(), cell.adjusted(2, 1, -2, -1),
                        Qt::AlignLeft | Qt::AlignVCenter,
                        Name(view) + QStringLiteral(" \"") + index.data().toString() + QLatin1Char('"'));
            }
        }
    }
};

// The texts of a window that do not read, one line each.
QStringList Unreadable(QWidget *window, const QList<TextPlace> &places)
{
    // RGB32 drops transparency from the pixels that are counted.
    const QImage picture = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal ratio = picture.devicePixelRatio();
    QStringList faults;
    for (const TextPlace &place : places) {
        QHash<QRgb, int> counts;
        for (const QRect &part : place.area) {
            // Places are in logical pixels, the picture in device pixels: at ratio 2 a rect at
            // (10, 5) of 20×8 becomes (20, 10) of 40×16.
            const QRect r = QRect(part.topLeft() * ratio, part.size() * ratio).intersected(picture.rect());
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    ++counts[picture.pixel(x, y) & 0xffffff];
        }
        // Ties in the count fall to whichever colour the hash yields first.
        QRgb background = 0;
        int most = -1;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (it.value() > most) {
                most = it.value();
                background = it.key();
            }
        // Starting from the background gives ratio 1, so a place where only one colour was drawn
        // is reported as a fault.
        QRgb text = background;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (Contrast(it.key(), background) > Contrast(text, background))
                text = it.key();
        const double contrast = Contrast(text, background);
        // Each fault reads as the place's label, the text and background colours as #rrggbb, and
        // the ratio to two decimals.
        if (contrast < Readable)
            faults << QStringLiteral("%1: text %2 on %3, %4:1")
                          .arg(place.what, QColor(text).name(), QColor(background).name())
                          .arg(contrast, 0, 'f', 2);
    }
    return faults;
}

} // namespace

class TestThemeContrast : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void themesAreReadable_data();
    void themesAreReadable();
    void textsReadInEveryTheme_data();
    void textsReadInEveryTheme();
};

void TestThemeContrast::initTestCase()
{
    // Set before any window is built, so every widget and the standard palette come from Fusion;
    // the application takes ownership of the style.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
}

void TestThemeContrast::cleanup()
{
    // Restores the light palette after each row, including failed ones, since rows switch the
    // application-wide palette.
    QApplication::setPalette(LightPalette());
}

void TestThemeContrast::themesAreReadable_data()
{
    QTest::addColumn<QPalette>("palette");
    QTest::newRow("light") << LightPalette();
    QTest::newRow("dark") << DarkPalette();
}

// The themes' own pairs read: the windows have a readable choice wherever they draw text.
void TestThemeContrast::themesAreReadable()
{
    QFETCH(QPalette, palette);
    // Colours are read from the palette's current group, Active by default.
    const std::pair<QPalette::ColorRole, QPalette::ColorRole> pairs[] = {
        {QPalette::WindowText, QPalette::Window},
        {QPalette::Text, QPalette::Base},
        {QPalette::ButtonText, QPalette::Button},
        {QPalette::HighlightedText, QPalette::Highlight}};
    for (const auto &[text, fill] : pairs)
        QVERIFY(Contrast(palette.color(text).rgb(), palette.color(fill).rgb()) >= Readable);
}

void TestThemeContrast::textsReadInEveryTheme_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("theme");
    // "light, then dark": the theme changes while the windows are open.
    for (const QString &window :
         {QStringLiteral("main"), QStringLiteral("general"), QStringLiteral("profiles"), QStringLiteral("target size")})
        for (const QString &theme :
             {QStringLiteral("light"), QStringLiteral("dark"), QStringLiteral("light, then dark")})
            QTest::addRow("%s, %s", qPrintable(window), qPrintable(theme)) << window << theme;
}

void TestThemeContrast::textsReadInEveryTheme()
{
    QFETCH(QString, window);
    QFETCH(QString, theme);
    // Only the exact "dark" row starts dark; "light, then dark" starts light and switches later.
    QApplication::setPalette(theme == QLatin1String("dark") ? DarkPalette() : LightPalette());

    ProgramFolder folder{ProgramFolder::Transcoder::None};
    folder.copyShippedProfiles();
    TestServices ts;
    TMainForm form(folder.path(), ts.services, {});
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Rows in the list (the welcome panel leaves), one of them selected.
    form.AddTaskFiles({QStringLiteral("/clips/Holiday.avi"), QStringLiteral("/clips/Wedding.mp4")});
    QVERIFY(AddEnded(form));
    // Row 1 is selected so highlighted cell text is measured too.
    form.ltvTask->selectionModel()->select(form.ltvTask->model()->index(1, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);

    // The window whose picture and children are measured; the main form unless another dialog is
    // chosen below.
    QWidget *shown = &form;
    if (window == QLatin1String("main")) {
        // The focused group marks its current key cell in its own blue.
        QVERIFY(Activate(&form));
        form.ProfilePanel->vleVideo->setFocus();
        // Row 1 becomes the group's current key cell, so its marked colour is measured.
        form.ProfilePanel->vleVideo->SetCurrentRow(1);
        QTRY_VERIFY(form.ProfilePanel->vleVideo->hasFocus());
    } else if (window == QLatin1String("target size")) {
        // The dialog says why it did not take a size.
        form.TargetSizeForm->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.TargetSizeForm));
        // A text that is not a size, so pressing OK makes the dialog show the message that is
        // required below.
        form.TargetSizeForm->edtTargetSize->setText(QStringLiteral("a lot"));
        QTest::mouseClick(form.TargetSizeForm->btnOK, Qt::LeftButton);
        shown = form.TargetSizeForm;
    } else {
        form.SettingForm->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.SettingForm));
        // Page 0 holds the general settings; any other window name reaching here opens page 1.
        form.SettingForm->pgcSetting->setCurrentIndex(window == QLatin1String("general") ? 0 : 1);
        shown = form.SettingForm;
    }
    // The switch comes after the windows are open, so they must follow a palette change while
    // shown.
    if (theme == QLatin1String("light, then dark"))
        QApplication::setPalette(DarkPalette());
    // Lets the palette-change events and the repaints they cause run before the walk and the grab.
    QApplication::processEvents();

    TextPlaces texts(shown);
    texts.collect();
    // The walk found the texts the themes have got wrong before.
    if (window == QLatin1String("main")) {
        QVERIFY(texts.has(QStringLiteral("ltvTask header \"Input File\"")));
        QVERIFY(texts.has(QStringLiteral("panVideo \"Video\"")));
        QVERIFY(texts.has(QStringLiteral("vleVideo \"Video Size\"")));
    } else if (window == QLatin1String("profiles")) {
        QVERIFY(texts.has(QStringLiteral("panAudio \"Audio\"")));
    } else if (window == QLatin1String("target size")) {
        QVERIFY(texts.has(QStringLiteral("labMessage \"Not a size: type one such as 30M, 1.5G or 800k.\"")));
    }
    const QStringList faults = Unreadable(shown, texts.places);
    // All faults of the window are listed together, one per line, in the failure message.
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

TESSIVO_TEST_MAIN(TestThemeContrast)
#include "tst_themecontrast.moc"
