/*
 * Checks two things. Every control in the main window, and in each window among its descendants,
 * must carry both an object name and an accessible name. Labels whose text changes must report
 * that text as their accessible name and keep a description. Both tests build the window over a
 * temporary program folder with test services, then show it and wait until it is exposed before
 * looking.
 */
#include "app/TMainForm.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/TestApp.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>

// Screen readers and desktop automation find every control by its name.
class TestAccessibility : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyControlIsNamed();
    void changingLabelsAreNamedByTheirText();
};

namespace {

// Parts that Qt builds inside its own composite controls (a drop-down's list, a tab bar's
// scroll arrows, a grid's cell editor) are named by those controls.
bool InsideCompositeControl(const QWidget *w)
{
    // Every ancestor is walked, not just the parent, since such parts can sit several levels
    // inside the composite control.
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
        if (qobject_cast<const QComboBox *>(p) || qobject_cast<const QTabBar *>(p) || qobject_cast<const QAbstractItemView *>(p))
            return true;
        // The drop-down's popup container is a private Qt class with no public type to cast to, so
        // it is matched by class name.
        if (p->inherits("QComboBoxPrivateContainer"))
            return true;
    }
    return false;
}

bool IsControl(const QWidget *w)
{
    // Only these kinds count; widgets of other kinds, QLabel among them, are not checked here.
    return qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QLineEdit *>(w)
           || qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractItemView *>(w)
           || qobject_cast<const QProgressBar *>(w) || qobject_cast<const QSlider *>(w)
           || qobject_cast<const QTabWidget *>(w);
}

} // namespace

void TestAccessibility::everyControlIsNamed()
{
    ProgramFolder folder;
    folder.copyShippedProfiles();
    TestServices ts;
    TMainForm form(folder.path(), ts.services, {});
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QStringList unnamed;
    // Windows are collected from the form's descendants, so dialogs and other top-level widgets it
    // owns are checked as well.
    QList<QWidget *> windows{&form};
    for (QWidget *w : form.findChildren<QWidget *>()) {
        if (w->isWindow())
            windows << w;
    }
    // std::as_const keeps the range-for from detaching the list.
    for (QWidget *window : std::as_const(windows)) {
        for (QWidget *w : window->findChildren<QWidget *>()) {
            // Qt names the helpers it adds itself "qt_..." (a toolbar's overflow button).
            if (!IsControl(w) || InsideCompositeControl(w) || w->objectName().startsWith(QLatin1String("qt_")))
                continue;
            // Either name missing counts: an empty object name, or an empty accessible name.
            if (w->objectName().isEmpty() || w->accessibleName().isEmpty())
                unnamed << QStringLiteral("%1 '%2' in %3").arg(QString::fromLatin1(w->metaObject()->className()),
                                                             w->objectName(), window->objectName());
        }
    }
    unnamed.removeDuplicates();
    // On failure the message lists each unnamed control as its class, its object name and its
    // window, one per line.
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral("\n"))));
}

void TestAccessibility::changingLabelsAreNamedByTheirText()
{
    ProgramFolder folder;
    TestServices ts;
    TMainForm form(folder.path(), ts.services, {});
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // These are looked up by object name, and each must exist in the form.
    const QStringList names{"labConvertingFile", "labElapsed", "labRemaining", "labCurProgress", "labTotalProgress",
                            "labPreviewTime"};
    for (const QString &name : names) {
        auto *label = form.findChild<QLabel *>(name);
        QVERIFY2(label, qPrintable(name));
        // Two texts per label, so a name that only matched the first text set would fail on the
        // second.
        for (const QString &text : {QStringLiteral("00:01:02"), QStringLiteral("47%")}) {
            label->setText(text);
            // The interface is read after each setText, so the name compared is the current one.
            QAccessibleInterface *face = QAccessible::queryAccessibleInterface(label);
            QVERIFY(face);
            QCOMPARE(face->text(QAccessible::Name), text);
            // The description must stay non-empty whatever the text is, so the label is still
            // explained when its name is only a number or a percentage.
            QVERIFY2(!face->text(QAccessible::Description).isEmpty(), qPrintable(name));
        }
    }
}

TESSIVO_TEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
