/*
 * Builds the About dialog as a fixed-size column of labels, flat link buttons that pass their
 * addresses to the desktop service, and a default OK button that closes it. While the dialog is
 * shown, the main window's input is off, and hiding the dialog turns it back on, so it behaves as
 * modal without being modal.
 */
#include "app/TAboutForm.h"

#include "app/MakerInfo.h"
#include "app/TMainForm.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Gives the label its own text as accessible name, so a screen reader reads what it shows; the
// label is returned so the caller can restyle it.
QLabel *AddLabel(QVBoxLayout *layout, const QString &name, const QString &text)
{
    auto *label = new QLabel(text);
    label->setObjectName(name);
    label->setAccessibleName(text);
    layout->addWidget(label);
    return label;
}

} // namespace

TAboutForm::TAboutForm(TMainForm *mainForm, Services &services)
    // Closed only: minimised, it would leave the main window disabled with nothing on screen.
    : QDialog(mainForm, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , FMainForm(mainForm)
{
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(tr("About"));
    // Modality comes from showEvent and hideEvent switching the main window's input instead.
    setModal(false);
    auto *layout = new QVBoxLayout(this);
    QLabel *name = AddLabel(layout, QStringLiteral("labProductName"), MakerInfo::ProductName);
    QFont big = name->font();
    big.setPixelSize(24);
    big.setBold(true);
    name->setFont(big);
    AddLabel(layout, QStringLiteral("labVersion"), tr("Version ") + mainForm->VersionText);
    AddLabel(layout, QStringLiteral("labCopyright"),
             tr("Copyright (C) %1 %2").arg(MakerInfo::Year, MakerInfo::MakerName));
    // As the package metadata declares it.
    AddLabel(layout, QStringLiteral("labLicense"), tr("Released under the MIT License."));

    auto addLink = [&](const QString &objectName, const QString &caption, const QString &address) {
        auto *button = new QPushButton(caption, this);
        button->setObjectName(objectName);
        button->setAccessibleName(caption);
        button->setFlat(true);
        // Return presses OK, wherever the focus is; a link opens only when it is clicked or takes Space.
        button->setAutoDefault(false);
        button->setCursor(Qt::PointingHandCursor);
        // The address is copied into the slot, but services is held by reference, so the services
        // must outlive the dialog.
        connect(button, &QPushButton::clicked, this, [&services, address] { services.desktop.open(address); });
        layout->addWidget(button);
    };
    addLink(QStringLiteral("btnHomePage"), MakerInfo::WebAddress, MakerInfo::WebAddress);
    addLink(QStringLiteral("btnProducts"), tr("Other products"), MakerInfo::ProductsAddress);
    // Mail addresses are handed to the desktop as mailto: addresses; the button shows the plain
    // address.
    addLink(QStringLiteral("btnSupport"), tr("Support: ") + MakerInfo::SupportAddress,
            QStringLiteral("mailto:") + MakerInfo::SupportAddress);
    addLink(QStringLiteral("btnSales"), tr("Sales: ") + MakerInfo::SalesAddress,
            QStringLiteral("mailto:") + MakerInfo::SalesAddress);

    auto *ok = new QPushButton(tr("&OK"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setAccessibleName(tr("OK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::close);
    layout->addWidget(ok, 0, Qt::AlignRight);
    // The dialog takes its layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TAboutForm::showEvent(QShowEvent *event)
{
    // Each show disables the main form's input and each hide enables it again; close() hides the
    // dialog, so OK and the close button both restore it.
    FMainForm->SetInputEnabled(false);
    QDialog::showEvent(event);
}

void TAboutForm::hideEvent(QHideEvent *event)
{
    FMainForm->SetInputEnabled(true);
    QDialog::hideEvent(event);
}
