#pragma once

#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class TValueListEditor;

// Asks for a size of one's own when "Custom size" is chosen in the "Target Size" row, in any
// form the run reads ("30M", "1.5G", "800k", "700 MB"); OK writes it into the row as typed.
// Created once and only hidden when closed, so the field keeps its text between openings.
// Shown without a modal loop; the main window takes no input while it is open.
class TTargetSizeForm : public QWidget
{
    Q_OBJECT

public:
    // owner: the main window (the dialog is centred on it); vleVideo: the row's group;
    // setMainInputEnabled: takes the main window's input away and gives it back.
    TTargetSizeForm(QWidget *owner, TValueListEditor *vleVideo, std::function<void(bool)> setMainInputEnabled);

    QLabel *labTargetSize = nullptr;
    QLineEdit *edtTargetSize = nullptr;
    // Says why OK did not take the text; empty otherwise.
    QLabel *labMessage = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

public Q_SLOTS:
    void btnOKClick();
    void btnCancelClick();

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void PaintMessageText();
    void FormShow();
    void FormClose();

    TValueListEditor *FVideo;
    std::function<void(bool)> FSetMainInputEnabled;
};
